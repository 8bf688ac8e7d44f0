// Until layer effects land: no layer carries an effect.
#include "EffectsManager.h"

void EffectsManager_Init() {}
void EffectsManager_Reset() {}
void EffectsManager_StepLayerEffects() {}
void FX_CallLayerEffectMethods(CRoom*, const char*) {}
