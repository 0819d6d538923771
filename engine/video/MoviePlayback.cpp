/*
 * Wires up movie playback: the decode worker's holder first, then the shader name, the colour
 * tables and the types that resources and scenes can create.
 */
#include "engine/video/MoviePlayback.h"

#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/ObjectManager.h"
#include "engine/video/ColourTables.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/MoviePlayerObject.h"
#include "engine/video/MovieResource.h"
#include "engine/video/PlaceholderResource.h"
#include "engine/video/SubtitleResource.h"

void InitMoviePlayback(const std::string& shaderName, bool useWorker) {
    cDecodeWorkerHolder* holder = GetDecodeWorkerHolder();
    cObjectManager* objects = GetObjectManager();
    SingletoneBase::MoveBefore(holder, objects);
    // A repeated call keeps the running worker instead of replacing it.
    if (useWorker && !holder->HasWorker())
        holder->SetWorker(std::make_unique<cDecodeWorker>());
    SetMovieShaderName(shaderName);
    // Built now, so the first converted frame does not pay for it.
    BuildConversionTables();
    RegisterMovieResourceType();
    RegisterMp4ResourceType();
    RegisterSubtitleResourceType();
    objects->GetRegistry().AddObjectType<cMoviePlayerObject>(cMoviePlayerObject::kTypeName);
}
