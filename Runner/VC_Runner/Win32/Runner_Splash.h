// The start-up splash: "splash.png" from the game's folder, fitted into the window.
#pragma once

struct SplashRect {
    float x, y, width, height;
};
// The image fitted into the window keeping its aspect ratio, centred with equal margins.
SplashRect Splash_Fit(float windowWidth, float windowHeight, float imageWidth, float imageHeight);
