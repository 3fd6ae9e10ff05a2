/*
 * Checks the life of game objects and components: creation, start, update, destruction, lookup and
 * transforms. Probes write their callbacks into one journal, so a test can compare the exact order
 * across objects with an expected list. Destruction has two stages: lookups and handles stop
 * seeing an object at once, while its memory is freed when the frame ends, so many tests look both
 * before and after a step. The last test ends a child process in mid-run to check the shutdown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "support/engine_rig.h"

namespace qv {
namespace {

// Writes every callback it gets into a shared journal.
class Probe : public Component {
public:
    // Both pointers are borrowed. The journal must outlive the last callback, and the freed
    // counter must outlive the Probe itself.
    Probe(std::vector<std::string>* journal, std::string name, int* freed = nullptr)
        : journal_(journal), name_(std::move(name)), freed_(freed) {}
    // Only counts, and writes no journal entry: the fixture declares its journal after the rig, so
    // the journal is destroyed first and a Probe that lived longer would write into a dead vector.
    ~Probe() override {
        if (freed_) ++*freed_;
    }
    void OnCreate() override { Note("create"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    void Note(const char* what) { journal_->push_back(name_ + "." + what); }
    std::vector<std::string>* journal_;
    std::string name_;
    int* freed_;
};

// Carries a number so that a test can put two components of one type on an object.
class Marker : public Component {
public:
    explicit Marker(int v) : value(v) {}
    int value;
};

class SceneTest : public ::testing::Test {
protected:
    test::EngineRig rig;
    std::vector<std::string> journal;
};

TEST_F(SceneTest, DestroyedObjectReadsAsNoneAtOnceWithItsChildrenAndIsFreedAtFrameEnd) {
    int freed = 0;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    Probe* probe = child->AddComponent<Probe>(&journal, "p", &freed);
    // Handles to the parent, the child and the child's component must all go empty, although only
    // the parent is destroyed.
    Handle<GameObject> hParent = parent, hChild = child;
    Handle<Probe> hProbe = probe;
    rig.Step();

    Destroy(parent);
    EXPECT_FALSE(hParent);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(Scene::FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(freed, 0) << "memory lives to the end of the frame";

    rig.Step();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(Scene::ObjectCount(), 0);
    EXPECT_EQ(Scene::ComponentCount(), 0);
}

TEST_F(SceneTest, AHandleNeverRevivesWhenItsSlotIsReused) {
    GameObject* first = GameObject::Create("First");
    // Copied now, because the object is freed by the step below.
    const ObjectId oldId = first->Id();
    Handle<GameObject> stale = first;
    Destroy(first);
    rig.Step();

    GameObject* second = GameObject::Create("Second");
    // Only if the slot is the same does the test prove anything: the old handle then points at a
    // live object and must still tell that it is not its own.
    ASSERT_EQ(second->Id().slot, oldId.slot) << "the freed slot is handed out again";
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(second).Get(), second);
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstUpdateInCreationOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    // The probes are added alternately to two objects, so the expected order a1, b, a2 follows the
    // creation of components, not the grouping by object. All starts come before the first update.
    a->AddComponent<Probe>(&journal, "a1");
    b->AddComponent<Probe>(&journal, "b");
    a->AddComponent<Probe>(&journal, "a2");
    rig.Step(2);
    const std::vector<std::string> expected{"a1.create", "b.create",  "a2.create", "a1.start",  "b.start",
                                            "a2.start",  "a1.update", "b.update",  "a2.update", "a1.update",
                                            "b.update",  "a2.update"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTest, DisabledOrInactiveComponentsGetNeitherStartNorUpdateUntilTheyWake) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    Probe* off = root->AddComponent<Probe>(&journal, "off");
    child->AddComponent<Probe>(&journal, "hidden");
    off->SetEnabled(false);
    root->SetActive(false);
    rig.Step(2);
    // OnCreate runs even on a disabled component or an inactive object; only Start and Update
    // wait.
    EXPECT_EQ(journal, (std::vector<std::string>{"off.create", "hidden.create"}));

    journal.clear();
    root->SetActive(true);
    rig.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden.start", "hidden.update"}));
    // The child's own flag was not touched by switching its parent off and on.
    EXPECT_TRUE(child->ActiveSelf());

    journal.clear();
    off->SetEnabled(true);
    rig.Step();
    // "off" started a frame later than "hidden" but was created first, so it still updates first.
    EXPECT_EQ(journal, (std::vector<std::string>{"off.start", "off.update", "hidden.update"}));
}

TEST_F(SceneTest, AComponentAddedDuringAnUpdateIsCreatedAtOnceAndStartsNextFrame) {
    GameObject* host = GameObject::Create("Host");
    Probe* maker = host->AddComponent<Probe>(&journal, "maker");
    rig.Step();
    journal.clear();
    bool made = false;
    maker->onUpdate = [&] {
        // The update runs again in the next frame, and without this guard it would add another
        // probe.
        if (made) return;
        made = true;
        host->AddComponent<Probe>(&journal, "late");
        journal.push_back("after-add");
    };
    rig.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"maker.update", "late.create", "after-add"}));
    journal.clear();
    rig.Step();
    // Starts come before updates within a frame, so the new probe starts ahead of the maker's
    // update and then takes its turn after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"late.start", "maker.update", "late.update"}));
}

TEST_F(SceneTest, ADestroyedComponentGetsNoCallbackLaterInTheSameFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Probe* killer = a->AddComponent<Probe>(&journal, "killer");
    b->AddComponent<Probe>(&journal, "victim");
    rig.Step();
    journal.clear();
    const Handle<GameObject> victim = b;
    // The killer was created first, so it updates before the victim, which must then be skipped in
    // that same frame. In the second step the handle is empty and Destroy receives a null pointer,
    // which it has to accept.
    killer->onUpdate = [&] { Destroy(victim.Get()); };
    rig.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"killer.update", "killer.update"}));
}

TEST_F(SceneTest, GetComponentReturnsTheFirstAddedOfItsType) {
    GameObject* o = GameObject::Create("O");
    o->AddComponent<Probe>(&journal, "p");
    Marker* first = o->AddComponent<Marker>(1);
    Marker* second = o->AddComponent<Marker>(2);
    EXPECT_EQ(o->GetComponent<Marker>(), first);
    EXPECT_EQ(first->GetComponent<Probe>(), o->GetComponent<Probe>());
    ASSERT_EQ(o->GetComponents<Marker>().size(), 2u);
    EXPECT_EQ(o->GetComponents<Marker>()[1], second);

    // Removes this one component; the object and its other components live on. After the step two
    // are left, the probe and the second marker.
    first->Destroy();
    EXPECT_EQ(o->GetComponent<Marker>(), second);
    rig.Step();
    EXPECT_EQ(o->Components().size(), 2u);
    EXPECT_EQ(&second->gameObject, o);
}

TEST_F(SceneTest, ChildrenKeepTheirOrderAndCanBeDestroyedWhileIterating) {
    GameObject* root = GameObject::Create("Root");
    for (const char* name : {"a", "b", "c"}) GameObject::Create(name, root);
    // Detaches "d" and attaches it again, which puts it at the end of the list, where it was
    // before.
    GameObject::Create("d", root)->SetParent(nullptr);
    GameObject::Find("d")->SetParent(root);
    std::string names;
    for (GameObject* c : root->Children()) names += c->Name();
    EXPECT_EQ(names, "abcd");

    // Each Destroy takes a child from the root at once, so the loop works only if the list it
    // walks is not disturbed by that.
    for (GameObject* c : root->Children()) Destroy(c);
    EXPECT_EQ(root->ChildCount(), 0);
    rig.Step();
    EXPECT_EQ(Scene::ObjectCount(), 1);
}

TEST_F(SceneTest, FindSkipsInactiveAndDestroyedObjects) {
    GameObject* a = GameObject::Create("Twin");
    GameObject* b = GameObject::Create("Twin");
    b->SetTag("MainCamera");
    // With two active objects of the same name, the one created first is found.
    EXPECT_EQ(GameObject::Find("Twin"), a);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("Twin"), b);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), b);
    Destroy(b);
    EXPECT_EQ(GameObject::Find("Twin"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), nullptr);
}

struct TransformCase {
    Vec3 parentPosition;
    float parentRotation;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 childWorld;  // worked out by hand
};

TEST_F(SceneTest, WorldPositionsGoThroughTheParentsTransform) {
    // The child's local position is scaled, turned and then moved by the parent. In the last case
    // (1, 1, 5) scaled by (1, 3, 1) is (1, 3, 5), half a turn makes it (-1, -3, 5), and adding (0,
    // 0, -10) gives (-1, -3, -5).
    const TransformCase cases[] = {
        {{0, 0, 0}, 0.0f, {1, 1, 1}, {1, 2, 0}, {1, 2, 0}},
        {{10, 0, 0}, 0.0f, {2, 2, 1}, {1, 2, 0}, {12, 4, 0}},
        // 90 degrees counter-clockwise: local +x points up.
        {{10, 0, 0}, 90.0f, {2, 2, 1}, {1, 0, 0}, {10, 2, 0}},
        {{0, 0, -10}, 180.0f, {1, 3, 1}, {1, 1, 5}, {-1, -3, -5}},
    };
    for (const TransformCase& c : cases) {
        GameObject* parent = GameObject::Create("P");
        parent->transform.SetPosition(c.parentPosition);
        parent->transform.SetRotation(c.parentRotation);
        parent->transform.SetLocalScale(c.parentScale);
        GameObject* child = GameObject::Create("C", parent);
        child->transform.SetLocalPosition(c.childLocal);
        const Vec3 w = child->transform.Position();
        EXPECT_NEAR(w.x, c.childWorld.x, 1e-4f);
        EXPECT_NEAR(w.y, c.childWorld.y, 1e-4f);
        EXPECT_NEAR(w.z, c.childWorld.z, 1e-4f);
        EXPECT_FLOAT_EQ(child->transform.Rotation(), c.parentRotation);

        // Setting the world position back gives the same local one.
        child->transform.SetPosition(c.childWorld);
        const Vec3 l = child->transform.LocalPosition();
        EXPECT_NEAR(l.x, c.childLocal.x, 1e-4f);
        EXPECT_NEAR(l.y, c.childLocal.y, 1e-4f);
        EXPECT_NEAR(l.z, c.childLocal.z, 1e-4f);

        // Reparenting to the root keeps the world placement.
        child->SetParent(nullptr);
        EXPECT_NEAR(child->transform.LocalPosition().x, c.childWorld.x, 1e-4f);
        EXPECT_NEAR(child->transform.LocalPosition().y, c.childWorld.y, 1e-4f);
        // The child's own scale is 1, so at the root it must take on the parent's factor, 3 in the
        // last case, to keep its size.
        EXPECT_NEAR(child->transform.LocalScale().y, c.parentScale.y, 1e-5f);
        // The child no longer hangs under the parent, so destroying the parent does not take it
        // along and it needs its own call.
        Destroy(parent);
        Destroy(child);
    }
}

// exit() in the middle of a run (Xlib calls it when the display goes) with
// live objects, components, handles and a destroyed object not yet freed:
// the process ends with exit()'s status and no fault during static
// destruction (under the sanitizers, a fault there fails the status).
TEST(SceneExit, ExitWithLiveObjectsIsClean) {
    // In this style the child process starts the test binary afresh instead of going on from a
    // bare fork, which would lack any other threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs static destructors but not those of local variables, so the rig and the
    // handle are still in place at shutdown. The status is 3 if the handle still finds the live
    // root and 4 if not. "Doomed" is destroyed after the last step, so it is still waiting to be
    // freed.
    EXPECT_EXIT(
        {
            test::EngineRig rig;
            GameObject* root = GameObject::Create("Root");
            root->AddComponent<Camera>();
            root->AddComponent<AudioSource>();
            for (int i = 0; i < 50; ++i) GameObject::Create("Child", root)->AddComponent<SpriteRenderer>();
            Handle<GameObject> kept(root);
            rig.Step(2);
            GameObject::Create("Doomed", root)->Destroy();
            std::exit(kept ? 3 : 4);
        },
        testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace qv
