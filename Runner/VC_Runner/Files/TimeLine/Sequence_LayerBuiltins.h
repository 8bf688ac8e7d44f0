// The layer_sequence_* built-ins, registered in the layer family's order.
#pragma once

#include "Room_Functions.h"

#include <span>

std::span<const room_fn::Entry> Sequence_LayerFunctions();
