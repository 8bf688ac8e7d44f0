// A finger on the window for the touch keys' tests: placed at a point of the GUI layer (where the
// keys lie), it is posted in the window's coordinates as the window posts a touch, so it goes the
// way a player's touch goes: the input merge, the window-to-GUI mapping and the key test.
#pragma once

#include "IO_Main.h"
#include "Win32_Mapping.h"

#include <cmath>
#include <cstdint>

namespace messages_test {

class TouchPoint {
public:
    // Down at once; the next step sees it.
    TouchPoint(float guiX, float guiY) {
        // The mapping is a scale and an offset per axis: two points give both.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Window_ToGUI(0, 0, &x0, &y0);
        Window_ToGUI(kProbe, kProbe, &x1, &y1);
        m_x = int32_t(std::lround((guiX - x0) * kProbe / (x1 - x0)));
        m_y = int32_t(std::lround((guiY - y0) * kProbe / (y1 - y0)));
        IO_PostPointerDown(kFinger, m_x, m_y);
    }
    ~TouchPoint() { Lift(); }
    TouchPoint(const TouchPoint&) = delete;
    TouchPoint& operator=(const TouchPoint&) = delete;

    // Off the glass; the next step sees the key let go.
    void Lift() {
        if (m_down) IO_PostPointerUp(kFinger, m_x, m_y);
        m_down = false;
    }
    // Where the window was touched, in its own coordinates.
    int32_t WindowX() const { return m_x; }
    int32_t WindowY() const { return m_y; }

private:
    static constexpr float kProbe = 1000;
    static constexpr int32_t kFinger = 1;  // touches count from 1; 0 is the mouse
    int32_t m_x = 0, m_y = 0;
    bool m_down = true;
};

}  // namespace messages_test
