#include "engine/physics/ShapeOverlap.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace bb::test {
namespace {

using physics_internal::place;
using physics_internal::PlacedShape;
using physics_internal::shapesOverlap;

// The quick answers must never differ from Box2D's own: shapes of every kind the game makes,
// placed at random near one another, many of them just touching or just apart.
TEST(ShapeOverlap, AgreesWithBox2dForEveryKindOfShapeTouchingOrNot) {
    std::vector<std::unique_ptr<b2Shape>> shapes;
    auto circle = [&](float r) {
        auto c = std::make_unique<b2CircleShape>();
        c->m_radius = r;
        c->m_p.Set(0.1f, 0.4f);
        shapes.push_back(std::move(c));
    };
    auto box = [&](float hx, float hy, float angle) {
        auto p = std::make_unique<b2PolygonShape>();
        p->SetAsBox(hx, hy, b2Vec2(0.2f, -0.1f), angle);
        shapes.push_back(std::move(p));
    };
    circle(0.4f);
    circle(0.05f);
    box(0.4f, 0.7f, 0);
    box(1.5f, 4, 0);
    box(0.5f, 0.5f, 0.3f);
    auto triangle = std::make_unique<b2PolygonShape>();
    const b2Vec2 corners[] = {{0, 0}, {1, 0}, {0, 1}};
    triangle->Set(corners, 3);
    shapes.push_back(std::move(triangle));
    // A floor with a step (upright edges) and a slope (a slanted one), and a closed loop.
    auto chain = std::make_unique<b2ChainShape>();
    const b2Vec2 floor[] = {{3, 0}, {1, 0}, {1, 1}, {-1, 1}, {-2, 0}, {-3, 0}};
    chain->CreateChain(floor, 6, {4, 0}, {-4, 0});
    shapes.push_back(std::move(chain));
    auto loop = std::make_unique<b2ChainShape>();
    const b2Vec2 island[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    loop->CreateLoop(island, 4);
    shapes.push_back(std::move(loop));

    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-2.5f, 2.5f);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(shapes.size()) - 1);
    const float angles[] = {0, 0, 0, b2_pi, 0.7f, b2_pi / 2};
    std::uniform_int_distribution<int> pickAngle(0, 5);
    int overlapping = 0;
    int apart = 0;
    for (int sample = 0; sample < 40000; ++sample) {
        const b2Shape& a = *shapes[pick(random)];
        const b2Shape& b = *shapes[pick(random)];
        const b2Transform xfA(b2Vec2(spread(random), spread(random)),
                              b2Rot(angles[pickAngle(random)]));
        b2Transform xfB(b2Vec2(spread(random), spread(random)), b2Rot(angles[pickAngle(random)]));
        const int32 childA = static_cast<int32>(random() % a.GetChildCount());
        const int32 childB = static_cast<int32>(random() % b.GetChildCount());
        b2AABB boxA;
        a.ComputeAABB(&boxA, xfA, childA);
        if (sample % 2 == 1) {
            // Slide b until the boxes just touch along x, then a hair either way.
            b2AABB boxB;
            b.ComputeAABB(&boxB, xfB, childB);
            const float nudge[] = {0, 1e-6f, -1e-6f, 0.004f, -0.004f, 0.02f};
            xfB.p.x += boxA.upperBound.x - boxB.lowerBound.x + nudge[sample / 2 % 6];
        }
        const bool exact = b2TestOverlap(&a, childA, &b, childB, xfA, xfB);
        const PlacedShape placedA = place(a, childA, xfA);
        ASSERT_EQ(shapesOverlap(placedA, b, childB, xfB), exact)
            << "sample " << sample << ": types " << a.GetType() << " and " << b.GetType()
            << ", b at " << xfB.p.x << ", " << xfB.p.y;
        // A still shape is tested as it was placed.
        ASSERT_EQ(shapesOverlap(placedA, place(b, childB, xfB)), exact) << "sample " << sample;
        ++(exact ? overlapping : apart);
    }
    // Both answers came up often enough for the comparison to mean something.
    EXPECT_GT(overlapping, 5000);
    EXPECT_GT(apart, 5000);
}

} // namespace
} // namespace bb::test
