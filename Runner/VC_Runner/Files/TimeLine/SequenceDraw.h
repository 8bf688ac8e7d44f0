// Drawing the sequence elements of a layer: the element's instance is brought up to date, then
// each graphic track draws its sprite under its node's transform and colour, nested sequences
// inside their parents.
#pragma once

#include <cstdint>

struct CRoom;
struct CLayer;
struct CLayerSequenceElement;
class CSequence;
class CSequenceTrack;
class CSprite;
struct TrackEvalNode;

void Sequence_DrawElement(CRoom* room, const CLayer* layer, CLayerSequenceElement* element, double gameSpeed);

// The frame a graphic track shows of its sprite at the head of the sequence holding it; a sprite
// with a frame sequence takes it from there (direction: the head's).
int32_t GraphicTrack_ImageIndex(const CSequence* sequence, const CSequenceTrack* track, const TrackEvalNode& node,
                                const CSprite* sprite, float head, double gameSpeed = 30, float direction = 1);
// The element colour (0xBBGGRR) and alpha under a node's colour multiply and add.
void SequenceDraw_Colour(uint32_t blend, float alpha, const TrackEvalNode& node, uint32_t* colourOut, float* alphaOut);
