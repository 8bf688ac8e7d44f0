#include "Room_Elements.h"

#include <cmath>
#include <cstring>

#include "MemoryManager.h"
#include "Object_Class.h"
#include "Room_Tilemap.h"

TOLVANE_NEEDS_TABLE(ElementSpriteServices, Element_SpriteServices, "Element sprite service", ELEMENT_SPRITE_SERVICES)

int32_t Element_SpriteFrameCount(int32_t sprite) {
    auto fn = Element_SpriteServices().frameCount;
    return fn ? fn(sprite) : 0;
}

void LayerElement_FreeOwned(CLayerElement* element) {
    switch (element->kind) {
        case LAYER_ELEMENT_BACKGROUND: {
            auto* e = static_cast<CLayerBackgroundElement*>(element);
            delete e->data;
            e->data = nullptr;
            break;
        }
        case LAYER_ELEMENT_TILEMAP: {
            auto* e = static_cast<CLayerTilemapElement*>(element);
            Tilemap_FreeCells(e->cells);
            e->cells = nullptr;
            break;
        }
        default: break;
    }
}

CLayerElement* LayerElement_CopyForRoomStart(const CLayerElement* from) {
    CLayerElement* to = nullptr;
    switch (from->kind) {
        case LAYER_ELEMENT_BACKGROUND: {
            auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(from->kind));
            const auto* f = static_cast<const CLayerBackgroundElement*>(from);
            e->data = f->data ? new BackgroundElementData(*f->data) : nullptr;
            to = e;
            break;
        }
        case LAYER_ELEMENT_SPRITE: {
            auto* e = static_cast<CLayerSpriteElement*>(LayerElement_New(from->kind));
            const auto* f = static_cast<const CLayerSpriteElement*>(from);
            e->sprite = f->sprite;
            e->imageIndex = e->headPosition = f->imageIndex;
            e->imageSpeed = f->imageSpeed;
            e->speedType = f->speedType;
            e->xscale = f->xscale;
            e->yscale = f->yscale;
            e->angle = f->angle;
            e->blend = f->blend;
            e->alpha = f->alpha;
            e->x = f->x;
            e->y = f->y;
            to = e;
            break;
        }
        case LAYER_ELEMENT_TILE: {
            auto* e = static_cast<CLayerTileElement*>(LayerElement_New(from->kind));
            CLayerElement header = *e;
            *e = *static_cast<const CLayerTileElement*>(from);
            static_cast<CLayerElement&>(*e) = header;
            to = e;
            break;
        }
        case LAYER_ELEMENT_TILEMAP: {
            const auto* f = static_cast<const CLayerTilemapElement*>(from);
            // A damaged pattern map (no cells, or a size that cannot be had) starts empty.
            uint32_t* cells = f->cells ? Tilemap_AllocCells(f->width, f->height) : nullptr;
            auto* e = static_cast<CLayerTilemapElement*>(LayerElement_New(from->kind));
            e->tileset = f->tileset;
            e->x = f->x;
            e->y = f->y;
            e->frame = f->frame;
            if (cells) {
                std::memcpy(cells, f->cells, size_t(f->width) * size_t(f->height) * sizeof(uint32_t));
                e->cells = cells;
                e->width = f->width;
                e->height = f->height;
            }
            to = e;
            break;
        }
        case LAYER_ELEMENT_INSTANCE: {
            // Only the id: room start binds the instance.
            auto* e = static_cast<CLayerInstanceElement*>(LayerElement_New(from->kind));
            e->instanceId = static_cast<const CLayerInstanceElement*>(from)->instanceId;
            to = e;
            break;
        }
        case LAYER_ELEMENT_SEQUENCE: {
            auto* e = static_cast<CLayerSequenceElement*>(LayerElement_New(from->kind));
            CLayerElement header = *e;
            *e = *static_cast<const CLayerSequenceElement*>(from);
            static_cast<CLayerElement&>(*e) = header;
            e->sequenceInstanceId = -1;
            e->changeMask = 0;
            to = e;
            break;
        }
        default: return nullptr;
    }
    to->id = from->id;
    to->name = from->name;
    return to;
}

float Element_WrapFrame(float v, int32_t n) {
    if (n <= 0 || (v >= 0 && v < float(n))) return v;
    float r = std::fmod(std::fmod(v, float(n)) + float(n), float(n));
    return std::isfinite(r) ? r : 0.0f;
}

bool SpriteFrameTiming_HeadAt(const ISpriteFrameTiming* timing, float* frame, float* head) {
    const int32_t keys = timing && timing->HasFramesTrack() ? timing->KeyframeCount() : 0;
    if (keys <= 0) return false;
    const float v = Element_WrapFrame(*frame, keys);
    int32_t k = int32_t(v);
    if (k >= keys) k = keys - 1;  // a wrap that rounds up to the count
    *head = timing->KeyPosition(k) + (v - float(k)) * timing->KeyLength(k);
    *frame = v;
    return true;
}

namespace {
// One correction by the frame count per step, not a remainder.
float CorrectOnce(float index, int32_t n) {
    if (index >= float(n)) return index - float(n);
    if (index < 0) return index + float(n);
    return index;
}
}  // namespace

void BackgroundElement_Advance(CLayerBackgroundElement* element, double gameSpeed) {
    BackgroundElementData* d = element->data;
    if (!d) return;
    if (d->speedType == 1)
        d->imageIndex += d->imageSpeed;
    else if (gameSpeed != 0)
        d->imageIndex += float(double(d->imageSpeed) / gameSpeed);
    int32_t n = Element_SpriteFrameCount(d->sprite);
    if (n > 0) d->imageIndex = CorrectOnce(d->imageIndex, n);
}

void SpriteElement_Advance(CLayerSpriteElement* element, double gameSpeed) {
    const ElementSpriteServices& s = Element_SpriteServices();
    double speed = 0;
    int32_t type = 0;
    bool exists = s.speed && s.speed(element->sprite, &speed, &type);
    const ISpriteFrameTiming* timing = exists && s.frameTiming ? s.frameTiming(element->sprite) : nullptr;
    if (timing) {
        double divisor = type == 1 ? 1.0 : gameSpeed;
        if (divisor == 0) return;  // no clock yet: the head stays where it is
        float before = element->headPosition;
        element->headPosition += float(speed / divisor * element->headDirection * element->imageSpeed);
        element->headPosition = timing->WrapHead(element->headPosition, &element->headDirection);
        if (timing->HasFramesTrack()) element->imageIndex = timing->FrameAt(element->headPosition);
        timing->CollectMessages(element->id, before, element->headPosition, divisor, speed, element->headDirection);
        return;
    }
    if (gameSpeed != 0 && exists)
        element->imageIndex += float(speed / (type == 1 ? 1.0 : gameSpeed) * element->imageSpeed);
    int32_t n = Element_SpriteFrameCount(element->sprite);
    if (n > 0) element->imageIndex = CorrectOnce(element->imageIndex, n);
}

void CRoom_UpdateLayerElements(CRoom* room, double gameSpeed) {
    if (!room) return;
    for (CLayer* layer = room->layersFirst; layer; layer = layer->next) {
        layer->x += layer->hspeed;
        layer->y += layer->vspeed;
        // A layer of instances alone (a crowd's usual layer) has nothing to advance: its walk
        // would only wait on each instance's state.
        if (layer->elementCount > 0 && layer->instanceElementCount == layer->elementCount) continue;
        for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
            // Deactivated instances sit behind everything else that runs; their elements end the walk.
            if (e->kind == LAYER_ELEMENT_INSTANCE) {
                const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
                if (instance && (instance->m_instFlags & INSTANCE_DEACTIVATED)) break;
                continue;
            }
            switch (e->kind) {
                case LAYER_ELEMENT_BACKGROUND:
                    BackgroundElement_Advance(static_cast<CLayerBackgroundElement*>(e), gameSpeed);
                    break;
                case LAYER_ELEMENT_SPRITE: SpriteElement_Advance(static_cast<CLayerSpriteElement*>(e), gameSpeed); break;
                case LAYER_ELEMENT_TILEMAP: Tilemap_AdvanceFrame(static_cast<CLayerTilemapElement*>(e), gameSpeed); break;
                default: break;
            }
        }
    }
}
