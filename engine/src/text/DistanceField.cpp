#include "engine/text/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float Far = 1e20f;

// One row or column: squared distances in `grid` (stride apart) replaced by the lower envelope of
// parabolas rooted at every sample. Scratch: g and z of n + 1 floats, v of n ints; half[d] holds
// 1 / (2d) so the intersection needs no division.
void Transform1D(float* grid, int offset, int stride, int n, float* g, int* v, float* z, const float* half) {
    // A line without any finite sample (all far) or without any positive one (all zero) is unchanged.
    bool anyNear = false, anyPositive = false;
    for (int q = 0; q < n; ++q) {
        float f = grid[offset + q * stride];
        g[q] = f + float(q) * float(q);
        anyNear |= f < Far;
        anyPositive |= f > 0;
    }
    if (!anyNear || !anyPositive) return;
    v[0] = 0;
    z[0] = -Far;
    z[1] = Far;
    int k = 0;
    // |s| stays below Far / 2 because q - r >= 1, so z[0] = -Far always ends the search.
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            int r = v[k];
            s = (g[q] - g[r]) * half[q - r];
            if (s > z[k]) break;
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = Far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        int r = v[k];
        float d = float(q - r);
        grid[offset + q * stride] = d * d + (g[r] - float(r) * float(r));
    }
}

void Transform2D(float* grid, int w, int h, float* g, int* v, float* z, const float* half) {
    for (int x = 0; x < w; ++x)
        Transform1D(grid, x, w, h, g, v, z, half);
    for (int y = 0; y < h; ++y)
        Transform1D(grid, y * w, 1, w, g, v, z, half);
}

} // namespace

void CoverageToDistanceField(const std::uint8_t* coverage, int w, int h, int pitch, int spread,
                             std::uint8_t* out, int outStride, std::vector<float>& scratch) {
    const int gw = w + 2 * spread, gh = h + 2 * spread, n = gw * gh, line = std::max(gw, gh);
    scratch.resize(static_cast<std::size_t>(n) * 2 + line * 4 + 4);
    float* outer = scratch.data(); // squared distance to the nearest inked point
    float* inner = outer + n;      // squared distance to the nearest empty point
    float* g = inner + n;
    float* z = g + line + 1;
    float* half = z + line + 1;
    int* v = reinterpret_cast<int*>(half + line + 1);
    static_assert(sizeof(int) == sizeof(float));
    half[0] = 0;
    for (int d = 1; d <= line; ++d)
        half[d] = 0.5f / float(d);

    std::fill(outer, outer + n, Far);
    std::fill(inner, inner + n, 0.0f);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = coverage + static_cast<std::ptrdiff_t>(y) * pitch;
        float* o = outer + (y + spread) * gw + spread;
        float* i = inner + (y + spread) * gw + spread;
        for (int x = 0; x < w; ++x) {
            std::uint8_t a = row[x];
            if (a == 0) continue;
            if (a == 255) {
                o[x] = 0;
                i[x] = Far;
                continue;
            }
            // An edge pixel: the outline passes through it, (0.5 - coverage) pixels from its centre.
            float d = 0.5f - a / 255.0f;
            o[x] = d > 0 ? d * d : 0;
            i[x] = d < 0 ? d * d : 0;
        }
    }
    Transform2D(outer, gw, gh, g, v, z, half);
    Transform2D(inner, gw, gh, g, v, z, half);

    const float scale = 127.5f / float(spread);
    for (int y = 0; y < gh; ++y) {
        std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(y) * outStride;
        const float* o = outer + y * gw;
        const float* i = inner + y * gw;
        for (int x = 0; x < gw; ++x) {
            float inside = std::sqrt(i[x]) - std::sqrt(o[x]);
            float value = 127.5f + inside * scale;
            dst[x] = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
        }
    }
}

} // namespace engine
