#pragma once
// The "water2d" object: a geometry object whose bump texture runs through
// the frames of a sheet (`frames` in all, `frames_per_line` per row), once
// every `speed` seconds. Each update works out the frame and the texture
// matrix that picks it out of the sheet. Only a shader effect could apply
// that matrix, and the shader-effect path is off in this program
// (EffectPath.h), so the picture draws as plain geometry and the matrix is
// kept for whoever asks. Main thread only, like every object.

#include "core/Matrix.h"
#include "engine/scene/GeometryObject.h"

class cGameWater2d : public cGeometryObject {
public:
    cGameWater2d(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return "water2d"; }
    void Update(float dt) override;

    int GetFrame() const { return m_frame; }
    // Scale 1 / frames_per_line on x and y, the frame's cell as translation.
    const cMatrix& GetBumpMatrix() const { return m_bumpMatrix; }

private:
    int m_frames = 60;
    int m_framesPerLine = 8;
    float m_speed = 2.0f;
    float m_time = 0.0f;
    int m_frame = 0;
    cMatrix m_bumpMatrix;
};
