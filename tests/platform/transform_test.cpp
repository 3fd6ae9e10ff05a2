/*
 * Compares the matrices and positions that transforms report with ones built from scratch by
 * Affine2::TRS, requiring equal bits rather than closeness. One test changes a child's rotation
 * through both the local and the world setter; the other turns the root of a three-object chain
 * and reads the position at its end. Expected values must therefore use the same float operations
 * in the same order as the transform.
 */
#include "platform/transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "platform/affine.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace qv {
namespace {

// Comparing bit patterns tells 0.0 from -0.0, which == would treat as equal.
bool SameBits(const Affine2& a, const Affine2& b) {
    const float av[] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12};
    const float bv[] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12};
    for (int i = 0; i < 6; ++i)
        if (std::bit_cast<std::uint32_t>(av[i]) != std::bit_cast<std::uint32_t>(bv[i])) return false;
    return true;
}

class TransformTest : public ::testing::Test {
protected:
    // GameObject::Create is not handed an engine, so the fixture keeps one alive for the whole of
    // each test.
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
};

// The kept cosine and sine give the same matrix, bit for bit, as turning anew.
TEST_F(TransformTest, LocalMatrixMatchesAFreshTurnAfterEveryKindOfRotationChange) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    parent->transform.SetLocalPosition({3.0f, -2.0f, 0.0f});
    parent->transform.SetLocalRotation(33.3f);
    child->transform.SetLocalPosition({0.7f, 1.9f, 0.0f});
    child->transform.SetLocalScale({1.35f, -0.8f, 1.0f});
    // Both zeros stand side by side to catch a sign lost between them, and the closing 0.0 returns
    // to an earlier angle after others were set.
    const float angles[] = {0.0f, -0.0f, 90.0f, 180.0f, -180.0f, 359.9f, -45.5f, 1e6f, 0.001f, 33.3f, 0.0f};
    for (float a : angles) {
        child->transform.SetLocalRotation(a);
        const Transform& t = child->transform;
        EXPECT_TRUE(SameBits(t.LocalMatrix(), Affine2::TRS(t.LocalPosition().XY(), a, {1.35f, -0.8f})))
            << "local " << a;
        child->transform.SetRotation(a);
        // The world setter stores the angle less the parent's 33.3, without wrapping it: -180
        // becomes about -213.3.
        const float local = a - 33.3f;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t.LocalRotation()), std::bit_cast<std::uint32_t>(local));
        EXPECT_TRUE(SameBits(t.LocalMatrix(), Affine2::TRS(t.LocalPosition().XY(), local, {1.35f, -0.8f})))
            << "world " << a;
    }
    // A fresh object without any rotation set.
    const Transform& fresh = GameObject::Create("Fresh")->transform;
    EXPECT_TRUE(SameBits(fresh.LocalMatrix(), Affine2::TRS({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f})));
}

TEST_F(TransformTest, WorldPositionOfAChainIsTheProductOfFreshTurns) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    a->transform.SetLocalPosition({10.0f, -100.0f, 0.0f});
    // The loop replaces this angle before any position is read, so its first turn, 0, is a real
    // change.
    a->transform.SetLocalRotation(-30.0f);
    b->transform.SetLocalPosition({1.5f, 2.5f, 0.0f});
    b->transform.SetLocalRotation(120.0f);
    b->transform.SetLocalScale({2.0f, 0.5f, 1.0f});
    c->transform.SetLocalPosition({0.25f, -0.75f, 0.0f});
    // 15 comes twice to cover setting an unchanged angle.
    for (float turn : {0.0f, 15.0f, 15.0f, -270.0f}) {
        a->transform.SetLocalRotation(turn);
        // The parent's matrix stands on the left, so c's local position passes through b first and
        // then a. The rotation and scale of c don't affect its own position and are left out.
        const Affine2 chain = Affine2::TRS({10.0f, -100.0f}, turn, {1.0f, 1.0f}) *
                              Affine2::TRS({1.5f, 2.5f}, 120.0f, {2.0f, 0.5f});
        const Vec2 want = chain.Apply({0.25f, -0.75f});
        const Vec3 got = c->transform.Position();
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.x), std::bit_cast<std::uint32_t>(want.x)) << turn;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y), std::bit_cast<std::uint32_t>(want.y)) << turn;
    }
}

}  // namespace
}  // namespace qv
