// A view over a pixel block with guard bytes all around it and past the end of every row
// (pitch > width), so a write outside the view shows up as a changed guard byte.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "base/GFX_VIEW.h"

struct GuardedView {
    static constexpr u8 Guard = 0xEE;
    static constexpr u32 Margin = 64;
    std::vector<u8> block;
    GFX_VIEW view;

    GuardedView(u16 width, u16 height, u8 fill = 0, u16 extraPitch = 5) {
        const u16 pitch = (u16)(width + extraPitch);
        block.assign(2 * Margin + (size_t)pitch * height, Guard);
        view.width = width;
        view.height = height;
        view.pitch = pitch;
        view.pixels = block.data() + Margin;
        for (u16 y = 0; y < height; y++)
            memset(view.pixels + (size_t)y * pitch, fill, width);
    }

    u8 At(s32 x, s32 y) const { return view.pixels[(size_t)y * view.pitch + x]; }

    // True when every byte outside the view still holds the guard value.
    bool GuardsIntact() const {
        for (size_t i = 0; i < block.size(); i++) {
            const s64 off = (s64)i - Margin;
            const bool inside = off >= 0 && off / view.pitch < view.height && off % view.pitch < view.width;
            if (!inside && block[i] != Guard)
                return false;
        }
        return true;
    }

    // The view as rows of hex digits (palette index mod 16), for failure messages.
    std::string Dump() const {
        std::string s;
        for (s32 y = 0; y < view.height; y++) {
            for (s32 x = 0; x < view.width; x++)
                s += "0123456789abcdef"[At(x, y) & 15];
            s += '\n';
        }
        return s;
    }
};
