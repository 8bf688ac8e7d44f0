// Until effect instances land no layer carries an effect; the temporary-surface pool of the
// filters already follows the steps.
#include "Effect_Filter.h"
#include "EffectsManager.h"

void EffectsManager_Init() {}
void EffectsManager_Reset() { TempSurface_FreeAll(); }
void EffectsManager_StepLayerEffects() { TempSurface_EndStep(); }
void FX_CallLayerEffectMethods(CRoom*, const char*) {}
