#include "engine/scene/GameWater2d.h"

cGameWater2d::cGameWater2d(const std::string& name, cGameObject* parent) : cGeometryObject(name, parent) {
    cPropertyTable& properties = GetProperties();
    properties.BindInt("frames", &m_frames);
    properties.BindInt("frames_per_line", &m_framesPerLine);
    properties.BindFloat("speed", &m_speed);
}

void cGameWater2d::Update(float dt) {
    cGeometryObject::Update(dt);
    m_time += dt;
    if (m_time >= m_speed)
        m_time = 0.0f;
    // A sheet without cells or a run of no length stays on its first frame
    // instead of dividing by nothing.
    if (m_framesPerLine <= 0 || !(m_speed > 0.0f))
        return;
    m_frame = static_cast<int>(static_cast<float>(m_frames) * m_time / m_speed);
    const int column = m_frame % m_framesPerLine;
    const int row = m_frame / m_framesPerLine;
    const float cell = 1.0f / static_cast<float>(m_framesPerLine);
    m_bumpMatrix = cMatrix();
    m_bumpMatrix(0, 0) = cell;
    m_bumpMatrix(1, 1) = cell;
    // A texture matrix for two coordinates translates in its third row.
    m_bumpMatrix(2, 0) = cell * static_cast<float>(column);
    m_bumpMatrix(2, 1) = cell * static_cast<float>(row);
}
