#pragma once
// Turns the scene into the first part of a frame's draw list: the main
// camera's background as the clear colour, then every sprite renderer that is
// enabled, on an active object and has a sprite, by ascending sorting order
// (creation order within one order).
namespace qv {

class DrawList;

class SceneRenderer {
public:
    static void Build(DrawList& list);
};

}  // namespace qv
