#pragma once
// A drawing colour: red, green, blue and alpha, each from 0 to 1. Drawing operations take it by
// reference.

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
