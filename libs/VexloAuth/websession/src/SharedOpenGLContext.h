#pragma once

namespace VexloWebAuthSession {

/// Makes the application-wide OpenGL context that the web engine shares its pictures through,
/// when Qt Quick draws with OpenGL and none exists yet; under any other renderer it makes
/// nothing. Called before the first web window: the engine, loaded after the application object,
/// finds it there as it would have found the one it makes itself when loaded before. The context
/// goes with the application object.
/// Thread contract: the main thread, after the application object exists.
void ensureSharedOpenGLContext();

} // namespace VexloWebAuthSession
