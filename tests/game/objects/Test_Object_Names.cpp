// The one file that defines the tests' objects' names; compiled on its own, never in a unity batch.
#define TXL_NAMES_DEFINE
#include "Test_Object_Names.h"
