#pragma once
// The game object the engine drives. The engine knows nothing of the game beyond these calls, all
// made on the main thread.

class GameInstance {
public:
    // Once, from QuillonController::Init, after the view exists and before the frame loop starts.
    virtual void Initialize() = 0;
    // Once, from the application delegate, when the intro has ended.
    virtual void LoadContent() = 0;
    // Every frame, before Draw; `ms` is the time since the previous frame in milliseconds.
    virtual void Update(float ms) = 0;
    // Every frame, after Update, with the same `ms`, inside the frame's GL setup.
    virtual void Draw(float ms) = 0;
    // From the application delegate when it goes away.
    virtual void UnloadContent() = 0;
    // Whether Draw draws through the TextureController alone (no GL calls of its own): then a frame
    // that would show what the last one showed is neither drawn nor presented.
    virtual bool drawsOnlyThroughTextureController() const { return false; }

protected:
    // Not virtual: the engine never deletes the game; its owner deletes it as the class it made.
    ~GameInstance() = default;
};
