#pragma once
// Small value types of the 2D engine: vectors, colours, rectangles and the 2D affine matrix.
// Coordinates are y-up; angles are degrees, counter-clockwise.

#include <array>
#include <cmath>
#include <cstddef>

namespace engine {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float DegToRad = Pi / 180.0f;
inline constexpr float RadToDeg = 180.0f / Pi;

struct Vec2 {
    float x{0};
    float y{0};

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec2{};
    }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Each axis by its own fraction (a pivot inside an anchor box).
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
        return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
    }
};

struct Vec3 {
    float x{0};
    float y{0};
    float z{0};

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 XY() const { return {x, y}; }
    constexpr bool operator==(const Vec3&) const = default;
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Linear RGBA in [0, 1].
struct Color {
    float r{1};
    float g{1};
    float b{1};
    float a{1};

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // 0xRRGGBB or 0xRRGGBBAA written as in design tools.
    static constexpr Color FromHex(unsigned rgb, float alpha = 1) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle given by its lower-left corner and its size.
struct Rect {
    float x{0};
    float y{0};
    float width{0};
    float height{0};

    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
    static constexpr Rect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    // The smallest rectangle holding every point (a node's world corners, say).
    template <std::size_t N> static constexpr Rect Bounds(const std::array<Vec2, N>& points) {
        static_assert(N > 0);
        Vec2 mn = points[0], mx = points[0];
        for (const Vec2& p : points) {
            mn = {p.x < mn.x ? p.x : mn.x, p.y < mn.y ? p.y : mn.y};
            mx = {p.x > mx.x ? p.x : mx.x, p.y > mx.y ? p.y : mx.y};
        }
        return MinMax(mn, mx);
    }
};

// A 2D affine transform: | a c tx |
//                        | b d ty |
struct Matrix2D {
    float a{1};
    float b{0};
    float c{0};
    float d{1};
    float tx{0};
    float ty{0};

    static Matrix2D Identity() { return {}; }
    static Matrix2D Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Matrix2D Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Matrix2D Rotation(float degrees) {
        float r = degrees * DegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translation * Rotation * Scale, the order of a node's local transform.
    static Matrix2D TRS(Vec2 t, float degrees, Vec2 s) {
        return Translation(t) * Rotation(degrees) * Scaling(s);
    }

    Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 TransformPoint(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr bool operator==(const Matrix2D&) const = default;
    float Determinant() const { return a * d - b * c; }
    Matrix2D Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Eases t (clamped to 0..1) in and out: 3t² - 2t³.
constexpr float Smoothstep(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}
// Goes from 0 up to `length` and back down as t grows by 2 × length, over and over (t ≥ 0).
inline float PingPong(float t, float length) {
    float phase = std::fmod(t, 2 * length);
    return length - std::fabs(phase - length);
}

} // namespace engine
