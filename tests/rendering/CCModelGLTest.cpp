#include "GLTestContext.h"
#include "ObjGenerator.h"
#include "TestCamera.h"

#include "engine/CCEngine.h"
#include "rendering/CCDeviceRenderer.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCOpenGL.h"
#include "rendering/CCPrimitiveCube.h"
#include "rendering/CCPrimitiveObj.h"
#include "rendering/CCPrimitiveSquare.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCShader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
QImage solid(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The cube scaled about its centre and moved along x.
QByteArray movedCubeObj(float scale, float x)
{
    std::string text = makeCubeObj(), out;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        float v[3];
        if (std::sscanf(line.c_str(), "v %f %f %f", &v[0], &v[1], &v[2]) == 3)
        {
            out += "v " + std::to_string(v[0] * scale + x) + " " + std::to_string(v[1] * scale) + " " +
                   std::to_string(v[2] * scale) + "\n";
        }
        else
        {
            out += line + "\n";
        }
        start = end + 1;
    }
    return QByteArray::fromStdString(out);
}

void destroy(CCModelBase *model)
{
    model->destruct();
    delete model;
}
} // namespace

TEST(CCModelGL, ObjModelThroughACamera)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeText("Resources/Models/cube.obj", QByteArray::fromStdString(makeCubeObj())));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/cube.png", solid(4, qRgb(200, 100, 50))));
    gl.renderer->clear();

    CCModelObj *model = CCModelObj::loadObjModel("Resources/Models/cube.obj", ResourceNone, true);
    ASSERT_NE(model, nullptr);
    model->setTexture("Resources/Textures/cube.png", ResourceNone);
    model->setColour(CCColour{1.0f, 0.5f, 1.0f, 1.0f});
    model->setPosition(2.0f, 0.0f, 0.0f);

    TestCamera view(10.0f);
    model->render(false);

    // The cube covers x from 1 to 3 in a 10-unit wide view: pixels about 38 to 51 of 64.
    EXPECT_TRUE(pixelNear(gl.pixel(45, 32), CCColour{200 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(20, 32), CCColour{0, 0, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(45, 10), CCColour{0, 0, 0, 1}));
    EXPECT_EQ(view.camera.matrixStackIndex, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    destroy(model);
}

// A model whose colour alpha is 0 draws nothing in the transparent part but still draws its
// children, which inherit the colour of the model that set one last.
// The far mesh beside a model: moved by the model's centre (not its own), and drawn instead of
// the model only while the model spans fewer pixels than asked. The far cube is the fine
// one's half on one side, so a pixel on the other side tells which one was drawn.
TEST(CCModelGL, FarLevelFollowsItsModelAndStandsInOnlyWhenSmall)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeText("Resources/Models/box.obj", movedCubeObj(1.0f, 4.0f)));
    ASSERT_TRUE(gl.writeText("Resources/Models/box_far.obj", movedCubeObj(0.5f, 4.5f)));
    ASSERT_TRUE(gl.writeText("Resources/Models/lone.obj", movedCubeObj(1.0f, 0.0f)));
    ASSERT_TRUE(gl.writeImage("Resources/Textures/box.png", solid(4, qRgb(200, 100, 50))));

    CCModelObj *lone = CCModelObj::loadObjModel("Resources/Models/lone.obj", ResourceNone, true);
    ASSERT_NE(lone, nullptr);
    EXPECT_FALSE(lone->addFarLevel("Resources/Models/lone.obj", ResourceNone, 1000.0f));
    EXPECT_EQ(lone->primitive->farLevel, nullptr);
    destroy(lone);

    // The 2-unit cube's box diagonal, 3.46 units, is about 22 pixels of a 10-unit wide view
    // 64 pixels across, and 55 of a 4-unit one.
    const struct
    {
        float viewWidth, farBelowPixels;
        bool far;
    } cases[] = {{10.0f, 30.0f, true}, {10.0f, 15.0f, false}, {4.0f, 30.0f, false}, {40.0f, 30.0f, true}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.viewWidth << " units, far below " << test.farBelowPixels);
        CCModelObj *model = CCModelObj::loadObjModel("Resources/Models/box.obj", ResourceNone, true);
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->addFarLevel("Resources/Models/box.obj", ResourceNone, test.farBelowPixels));
        const CCPrimitiveObj *far = model->primitive->farLevel;
        ASSERT_NE(far, nullptr);
        EXPECT_NEAR(far->min.x, 0.0f, 1e-4f);
        EXPECT_NEAR(far->max.x, 1.0f, 1e-4f);
        EXPECT_NEAR(far->max.y, 0.5f, 1e-4f);
        model->setTexture("Resources/Textures/box.png", ResourceNone);

        TestCamera view(test.viewWidth);
        EXPECT_EQ(model->primitive->drawsFarLevel(), test.far);
        if (test.viewWidth == 10.0f)
        {
            gl.renderer->clear();
            model->render(false);
            // The model's half turn puts the far cube on -x: pixels 26 to 32. The fine one
            // covers 26 to 38.
            const bool lit = !pixelNear(gl.pixel(36, 32), CCColour{0, 0, 0, 1});
            EXPECT_EQ(lit, !test.far);
            EXPECT_FALSE(pixelNear(gl.pixel(29, 32), CCColour{0, 0, 0, 1}));
        }
        destroy(model);
    }
}

TEST(CCModelGL, TransparentPartSkipsInvisibleModelsButNotTheirChildren)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    gl.renderer->clear();
    TestCamera view(4.0f);

    CCModelBase *parent = new CCModelBase();
    CCPrimitiveSquare *big = new CCPrimitiveSquare();
    big->setupZFacing(4.0f, 4.0f);
    parent->addPrimitive(big);
    parent->setColour(CCColour{1, 0, 0, 0});

    CCModelBase *child = new CCModelBase();
    CCPrimitiveSquare *small = new CCPrimitiveSquare();
    small->setupZFacing(1.0f, 1.0f);
    child->addPrimitive(small);
    child->setPosition(-1.0f, 0.0f, 0.1f);
    parent->addModel(child);

    CCModelBase *plain = new CCModelBase(); // no colour of its own
    CCPrimitiveSquare *other = new CCPrimitiveSquare();
    other->setupZFacing(1.0f, 1.0f);
    plain->addPrimitive(other);
    plain->setPosition(1.0f, 0.0f, 0.1f);
    child->setColour(CCColour{0, 0, 1, 1});
    parent->addModel(plain);

    CCEnableBlend();
    CCDisableDepthTest();
    parent->render(true);
    EXPECT_TRUE(pixelNear(gl.pixel(16, 32), CCColour{0, 0, 1, 1})) << "child drawn";
    EXPECT_TRUE(pixelNear(gl.pixel(32, 5), CCColour{0, 0, 0, 1})) << "parent skipped";
    // The colourless model gets the parent's colour again (alpha 0: invisible here).
    EXPECT_TRUE(pixelNear(gl.pixel(48, 32), CCColour{0, 0, 0, 1}));

    // The opaque part draws the parent whatever its alpha, and the outline in its own colour.
    CCDisableBlend();
    CCEnableDepthTest();
    parent->setColour(CCColour{1, 0, 0, 1});
    parent->render(false);
    EXPECT_TRUE(pixelNear(gl.pixel(32, 5), CCColour{1, 0, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(48, 32), CCColour{1, 0, 0, 1}));
    destroy(parent);
}

TEST(CCModelGL, CubePrimitiveCoversItsBox)
{
    GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    gl.renderer->clear();
    TestCamera view(8.0f);
    CCModelBase model;
    CCPrimitiveCube *cube = new CCPrimitiveCube();
    cube->setupCube(2.0f);
    model.addPrimitive(cube);
    model.setColour(CCColour{0, 1, 0, 1});
    model.setOutlineColour(CCColour{1, 1, 1, 1});
    model.setRotationY(30.0f);
    model.render(false);
    EXPECT_TRUE(pixelNear(gl.pixel(32, 32), CCColour{0, 1, 0, 1}));
    EXPECT_TRUE(pixelNear(gl.pixel(3, 3), CCColour{0, 0, 0, 1}));
    model.destruct();
}

// The demonstration: a textured, lit torus read from an OBJ file, drawn once with each shader
// program side by side, saved as rendering_demo.png in the build directory.
TEST(CCModelGL, DemoEveryShaderOnALitTexturedModel)
{
    const int cell = 200;
    GLTestContext gl(cell * 5, cell);
    ASSERT_TRUE(gl.ok());
    ASSERT_TRUE(gl.writeText("Resources/Models/torus.obj", QByteArray::fromStdString(makeTorusObj(48, 24))));
    QImage checker(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            checker.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(240, 150, 40) : qRgb(40, 110, 220));
        }
    }
    ASSERT_TRUE(gl.writeImage("Resources/Textures/checker.png", checker));

    glClearColor(0.12f, 0.12f, 0.14f, 1.0f);
    gl.renderer->clear();
    const char *shaders[] = {"basic", "basic_vc", "alphacolour", "phong", "phongenv"};
    std::vector<float> vertexColours;
    for (int i = 0; i < 5; ++i)
    {
        CCModelObj *model = CCModelObj::loadObjModel("Resources/Models/torus.obj", ResourcePackage, true);
        ASSERT_NE(model, nullptr);
        model->setTexture("Resources/Textures/checker.png", ResourcePackage);
        model->shader = shaders[i];
        model->rotateX(35.0f); // the near side down: seen from above

        if (vertexColours.empty())
        {
            // A colour per vertex for "basic_vc", from its height: green below, white above.
            const CCPrimitiveObj &mesh = *model->primitive;
            for (unsigned v = 0; v < mesh.vertexCount; ++v)
            {
                const float h = mesh.vertices[v * 3 + 1] * 1.25f + 0.5f;
                vertexColours.insert(vertexColours.end(), {h, 1.0f, h, 1.0f});
            }
        }

        CCCameraAppUI camera;
        camera.setupViewport(0.2f * float(i), 0.0f, 0.2f, 1.0f);
        camera.setCameraWidth(3.6f, false);
        gCurrentCamera = &camera;
        camera.applyViewport();
        CCSetApplyProjection(true);
        camera.update();
        // The model asks for its program without vertex arrays; ask first with the arrays the
        // program reads, so that the model's own request finds it current and keeps them.
        const bool lit = i >= 3;
        gl.renderer->setShader(shaders[i], i == 1, lit);
        ASSERT_STREQ(gl.renderer->currentShader->name, shaders[i]);
        CCSetColourArray(4, vertexColours.data());
        model->render(false);
        gl.renderer->setShader("basic", false, false);
        CCSetApplyProjection(false);
        gCurrentCamera = nullptr;
        model->destruct();
        delete model;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const QImage image = gl.grab();
    ASSERT_TRUE(image.save(QStringLiteral(KORVELIN_RUN_DIR "/../rendering_demo.png")));

    // Every cell shows the model's near side below its centre, and the hole at the centre.
    for (int i = 0; i < 5; ++i)
    {
        const GLTestContext::Pixel ring = gl.pixel(i * cell + cell / 2, cell / 2 + 55);
        EXPECT_GT(std::abs(ring.r - 31) + std::abs(ring.g - 31) + std::abs(ring.b - 36), 60) << shaders[i];
        const GLTestContext::Pixel hole = gl.pixel(i * cell + cell / 2, cell / 2);
        EXPECT_TRUE(pixelNear(hole, CCColour{0.12f, 0.12f, 0.14f, 1.0f})) << shaders[i];
    }
}
