#pragma once
// Makes the movie player available: the decode worker's holder and (when
// asked) its thread, the movie shader's name, the colour tables, the
// resource types "webm", "mp4" and "subtilte" and the object type
// "movie_player". Called once at start-up, after the resource manager and
// the object manager exist; the object manager is then destroyed before the
// holder, so every movie object (and with it every stream and decode job) is
// gone before the worker stops.

#include <string>

void InitMoviePlayback(const std::string& shaderName, bool useWorker);
