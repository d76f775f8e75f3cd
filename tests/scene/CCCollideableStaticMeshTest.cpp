// Static meshes downloaded from a model server on 127.0.0.1, through the real URL manager, with
// a real (offscreen) GL context for the textures.
#include "CollisionWorld.h"
#include "OffscreenGL.h"
#include "TestHttpServer.h"

#include "engine/CCApplicationRoot.h"
#include "engine/CCColour.h"
#include "engine/CCFileManager.h"
#include "engine/CCSettings.h"
#include "engine/CCURLManager.h"
#include "rendering/CCMathTypes.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelObj.h"
#include "rendering/CCPrimitiveCube.h"
#include "rendering/CCPrimitiveObj.h"
#include "rendering/CCTextureManager.h"
#include "scene/CCCollideableStaticMesh.h"
#include "scene/CCMovementInterpolator.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{

// A box 4 wide, 2 high and 4 deep, with texture coordinates and normals.
const char *const kBoxObj = "v -2 -1 -2\nv 2 -1 -2\nv 2 1 -2\nv -2 1 -2\n"
                            "v -2 -1 2\nv 2 -1 2\nv 2 1 2\nv -2 1 2\n"
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                            "vn 0 0 -1\nvn 0 0 1\n"
                            "f 1/1/1 2/2/1 3/3/1 4/4/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\n";

// Encodes an 8 x 8 image of one colour in memory, so that the server has a real, decodable PNG to
// send without a file on disk.
QByteArray pngBytes(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The request path as the server records it, query included. It serves both to set routes and to
// recognise hits, so it has to match what the mesh asks for exactly. Only the bare file name
// appears: Resources/common/levels/crate.obj is requested as ?file=crate.obj.
QByteArray modelPath(const char *name)
{
    return QByteArray("/projects/Zerrin/?file=") + name;
}

std::string levelFile(const char *name)
{
    return std::string("Resources/common/levels/") + name;
}

// Shared by all tests of the suite. If gl is still null after the suite's set-up, each test skips
// itself.
TestHttpServer *server = nullptr;
OffscreenGL *gl = nullptr;

// The server and GL context last for the whole suite, since the model host is read only once. The
// root directory, world and texture manager are new for each test, so each one starts with an
// empty cache.
class StaticMeshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
        {
            return;
        }
        // The application object comes first, because Qt delivers the server's network events
        // through it.
        OffscreenGL::ensureApplication("scene_static_mesh_test");
        server = new TestHttpServer();
        // A server that cannot start leaves gl null too, so the tests skip instead of waiting for
        // replies that never come.
        if (!server->start())
        {
            return;
        }
        // Read once, on first use of the settings: this suite's model server is the test's.
        setenv("KORVELIN_MODEL_HOST", server->url("").constData(), 1);
        gl = new OffscreenGL("scene_static_mesh_test");
    }

    static void TearDownTestSuite()
    {
        // Either pointer may be null after an early return from the set-up, which delete accepts.
        delete gl;
        gl = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!gl || !gl->ok())
        {
            GTEST_SKIP() << "needs an X display with OpenGL (scripts/test.sh runs the tests under xvfb-run)";
        }
        // Fails if something in this process read the settings before the suite set the variable;
        // the downloads would then go to another host.
        ASSERT_STREQ(CCSettings::current().modelHost.buffer, server->url("").constData());
        ASSERT_TRUE(root.isValid());
        QDir dir(root.path());
        ASSERT_TRUE(dir.mkpath("cache"));
        ASSERT_TRUE(dir.mkpath("Resources/common/levels"));
        ASSERT_TRUE(dir.mkpath("Resources/Textures"));
        QImage white(4, 4, QImage::Format_RGB888);
        white.fill(Qt::white);
        ASSERT_TRUE(white.save(root.filePath("Resources/Textures/white.png"), "PNG"));
        // Set before the world and the textures are created, so that packaged and cached files are
        // looked up inside this test's directory.
        setApplicationRootPath(root.path().toUtf8().constData());

        // The server outlives the test, so hits from earlier tests would upset the counts. Routes
        // are not reset here; the tests keep apart by using different file names.
        server->hits.clear();
        world = std::make_unique<CollisionWorld>();
        world->engine->createNativeServices();
        ASSERT_TRUE(world->engine->urlManager);
        textures = new CCTextureManager(&world->engine->time);
        world->engine->textureManager = textures; // owned by the engine from here on
        textures->loadWhiteTexture();
        // Index 0 is the white texture. Tests below rely on this: 0 means a mesh without a picture
        // of its own, anything greater means a loaded one.
        ASSERT_TRUE(textures->isTextureLoaded(0));
    }

    void TearDown() override
    {
        // The world is null when SetUp skipped or failed early, as TearDown runs in those cases
        // too.
        if (!world)
        {
            return;
        }
        world.reset(); // the engine deletes its texture manager
        setApplicationRootPath(nullptr);
    }

    // Adds a static obstacle at height 0 that has no model yet. The collision size of 30 is only a
    // starting value: loading a model fits the bounds to the size passed to loadModel, as the
    // crate test shows.
    CCCollideableStaticMesh *addMesh(const char *id, float x, float z)
    {
        auto *mesh = new CCCollideableStaticMesh(id);
        mesh->collideableType |= CCCollisionStatic;
        mesh->setCollisionSize(30.0f);
        mesh->setPosition(x, 0.0f, z);
        mesh->addToScene(world->scene);
        return mesh;
    }

    // Frames until done() or the timeout; Qt delivers the network events between frames.
    bool pumpUntil(const std::function<bool()> &done, int timeoutMilliseconds = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done())
        {
            // The condition is tested before the clock, so one that already holds returns true
            // without running a frame. A condition that is always false turns this into a plain
            // wait, which is how several tests give an unwanted request time to show up.
            if (timer.elapsed() > timeoutMilliseconds)
            {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            world->engine->runNativeJobs();
            // Each pass advances the engine by a fixed 0.02 seconds, however long it really took;
            // only the timeout goes by real time.
            world->engine->runServices(0.02f);
        }
        return true;
    }
    // A request may sit in either list, so both must be empty. That is also true before anything
    // has been asked for, so a caller may need to check for a hit as well.
    bool requestsDone()
    {
        return world->engine->urlManager->current.count() == 0 && world->engine->urlManager->queued.count() == 0;
    }
    int hitsFor(const char *name) const
    {
        int count = 0;
        for (const TestHttpServer::Hit &hit : server->hits)
        {
            count += hit.path == modelPath(name) ? 1 : 0;
        }
        return count;
    }
    bool cached(const char *name) const { return CCFileManager::doesFileExist(name, ResourceCache); }

    QTemporaryDir root;
    std::unique_ptr<CollisionWorld> world;
    CCTextureManager *textures = nullptr;
};

} // namespace

// Follows one mesh all the way: placeholder, OBJ, texture, swap, and settling on the ground. The
// expected numbers come from the box in kBoxObj, 4 wide and 2 high, loaded at size 8.
TEST_F(StaticMeshTest, ShowsAPlaceholderThenDownloadsTheMeshAndItsTexture)
{
    server->setRoute(modelPath("crate.obj"), TestHttpServer::Route{200, kBoxObj, 50, false});
    server->setRoute(modelPath("crate.png"), TestHttpServer::Route{200, pngBytes(Qt::red), 50, false});
    CCCollideableStaticMesh *mesh = addMesh("crate", 10.0f, 5.0f);
    const std::string obj = levelFile("crate.obj"), png = levelFile("crate.png");

    mesh->loadModel(obj.c_str(), png.c_str(), 8.0f);
    ASSERT_NE(mesh->placeholder, nullptr);
    EXPECT_EQ(mesh->mesh, nullptr);
    ASSERT_NE(mesh->placeholder->colour, nullptr);
    EXPECT_EQ(*mesh->placeholder->colour, (CCColour{1.0f, 1.0f, 1.0f, 0.75f}));
    ASSERT_EQ(mesh->placeholder->primitives.count(), 1);
    EXPECT_NE(dynamic_cast<CCPrimitiveCube *>(mesh->placeholder->primitives.get(0)), nullptr);
    EXPECT_TRUE(mesh->model->models.contains(mesh->placeholder));
    // Asking again while the OBJ is on its way starts no second download.
    mesh->loadModel(obj.c_str(), png.c_str(), 8.0f);

    ASSERT_TRUE(pumpUntil([&] { return mesh->mesh != nullptr; }));
    // Two hits in all show that the second loadModel call added none, and their order shows that
    // the OBJ is fetched before the texture.
    ASSERT_EQ(server->hits.size(), 2);
    EXPECT_EQ(server->hits[0].path, modelPath("crate.obj"));
    EXPECT_EQ(server->hits[1].path, modelPath("crate.png"));
    EXPECT_TRUE(cached("crate.obj"));
    EXPECT_TRUE(cached("crate.png"));

    // Shown, fitted to the size, textured; the placeholder is gone.
    EXPECT_EQ(mesh->placeholder, nullptr);
    EXPECT_EQ(mesh->model->models.count(), 1);
    EXPECT_TRUE(mesh->model->models.contains(mesh->mesh));
    ASSERT_NE(mesh->model->scale, nullptr);
    // Size 8 over a width of 4 gives scale 2, which makes the mesh 8 wide and 4 high.
    EXPECT_FLOAT_EQ(mesh->model->scale->x, 2.0f);
    EXPECT_FLOAT_EQ(mesh->model->scale->y, 2.0f);
    // The collision box reaches 4 below its centre but the scaled mesh only 2, so the mesh is
    // lowered by 2 to stand on the bottom of the box.
    EXPECT_FLOAT_EQ(mesh->model->position.y, -2.0f);
    EXPECT_FLOAT_EQ(mesh->collisionBounds.x, 4.0f);
    ASSERT_NE(mesh->mesh->primitive->textureInfo, nullptr);
    EXPECT_GT(mesh->mesh->primitive->textureInfo->textureIndex, 0);
    EXPECT_TRUE(textures->isTextureLoaded(mesh->mesh->primitive->textureInfo->textureIndex));

    // It glides down (or up) to rest its box on y = 0.
    CCFrameTime time;
    time.delta = time.realDelta = 0.1f;
    // 25 updates of 0.1 are 2.5 seconds, enough for the glide to finish. The box reaches 4 below
    // its centre, so it rests at y = 4.
    for (int i = 0; i < 25; ++i)
    {
        mesh->update(time);
    }
    EXPECT_FLOAT_EQ(mesh->position.y, 4.0f);
    EXPECT_FLOAT_EQ(mesh->position.x, 10.0f);

    // A second obstacle with the same files finds them in the cache.
    CCCollideableStaticMesh *twin = addMesh("crate2", -10.0f, 5.0f);
    // No frames are run after this call: with both files in the cache the mesh has to be there
    // when loadModel returns, without a placeholder and with the hit count still at 2.
    twin->loadModel(obj.c_str(), png.c_str(), 8.0f);
    EXPECT_NE(twin->mesh, nullptr);
    EXPECT_EQ(twin->placeholder, nullptr);
    EXPECT_EQ(server->hits.size(), 2);
}

// With both files present under the application root, loadModel has to finish at once: no route is
// set and no frame is run.
TEST_F(StaticMeshTest, PackagedFilesLoadWithoutDownloading)
{
    QFile obj(root.filePath("Resources/common/levels/rock.obj"));
    ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
    obj.write(kBoxObj);
    // QFile buffers its writes, so the file is closed before the mesh reads it.
    obj.close();
    QFile png(root.filePath("Resources/common/levels/rock.png"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(pngBytes(Qt::gray));
    png.close();

    CCCollideableStaticMesh *mesh = addMesh("rock", 0.0f, 0.0f);
    mesh->loadModel(levelFile("rock.obj").c_str(), levelFile("rock.png").c_str(), 2.0f);
    ASSERT_NE(mesh->mesh, nullptr);
    EXPECT_EQ(mesh->placeholder, nullptr);
    // Size 2 over the box's width of 4.
    EXPECT_FLOAT_EQ(mesh->model->scale->x, 0.5f);
    EXPECT_TRUE(server->hits.isEmpty());
}

// All cases share one world, so each uses its own file names and clears the hits first. The
// texture route works in each case, which leaves the OBJ as the only reason for failure.
TEST_F(StaticMeshTest, FailedOrUnusableDownloadsLeaveThePlaceholder)
{
    struct Case
    {
        const char *name;
        const char *obj;
        const char *texture;
        int status;
        QByteArray body;
        int requests; // an OBJ that arrives but does not parse still fetches its texture first
    };
    const Case cases[] = {
        {"server error", "gone.obj", "gone.png", 404, "no such file", 1},
        {"empty reply", "empty.obj", "empty.png", 200, "", 1},
        {"not an OBJ file", "junk.obj", "junk.png", 200, "this is not a mesh\n", 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        server->hits.clear();
        server->setRoute(modelPath(c.obj), TestHttpServer::Route{c.status, c.body, 0, false});
        server->setRoute(modelPath(c.texture), TestHttpServer::Route{200, pngBytes(Qt::blue), 0, false});
        CCCollideableStaticMesh *mesh = addMesh(c.obj, 0.0f, 0.0f);
        mesh->loadModel(levelFile(c.obj).c_str(), levelFile(c.texture).c_str(), 8.0f);
        // Waiting for a hit as well makes sure the server was really asked before empty request
        // lists count as finished.
        ASSERT_TRUE(pumpUntil([&] { return !server->hits.isEmpty() && requestsDone(); }));
        EXPECT_NE(mesh->placeholder, nullptr);
        EXPECT_EQ(mesh->mesh, nullptr);
        // Nothing unusable stays in the cache, so a later run asks again.
        EXPECT_FALSE(cached(c.obj));
        // No new attempt in this run.
        mesh->loadModel(levelFile(c.obj).c_str(), levelFile(c.texture).c_str(), 8.0f);
        // Keeps frames running for 100 ms, so that a download wrongly started by the second call
        // would reach the server and be counted.
        pumpUntil([] { return false; }, 100);
        // For junk.obj the total is 2, one for the OBJ and one for its texture; the next check
        // makes sure the pair is not the OBJ fetched twice.
        EXPECT_EQ(server->hits.size(), c.requests);
        EXPECT_EQ(hitsFor(c.obj), 1);
    }
}

// A bad texture, unlike a bad OBJ, does not hold the mesh back: the placeholder goes and the mesh
// is drawn with the white texture at index 0. The two files are judged separately, so the good OBJ
// stays cached while the PNG does not.
TEST_F(StaticMeshTest, UndecodableTextureLeavesTheMeshWhite)
{
    server->setRoute(modelPath("plain.obj"), TestHttpServer::Route{200, kBoxObj, 0, false});
    server->setRoute(modelPath("plain.png"), TestHttpServer::Route{200, "not an image", 0, false});
    CCCollideableStaticMesh *mesh = addMesh("plain", 0.0f, 0.0f);
    mesh->loadModel(levelFile("plain.obj").c_str(), levelFile("plain.png").c_str(), 4.0f);
    ASSERT_TRUE(pumpUntil([&] { return mesh->mesh != nullptr; }));
    EXPECT_EQ(mesh->placeholder, nullptr);
    EXPECT_EQ(mesh->mesh->primitive->textureInfo->textureIndex, 0);
    EXPECT_FALSE(cached("plain.png")); // a later run downloads it again
    EXPECT_TRUE(cached("plain.obj"));
}

TEST_F(StaticMeshTest, AMeshDeletedBeforeItsDownloadArrivesIsLeftAlone)
{
    // The last value makes the server keep the reply back until releaseHeld(), so the test decides
    // when it arrives.
    server->setRoute(modelPath("late.obj"), TestHttpServer::Route{200, kBoxObj, 0, true});
    CCCollideableStaticMesh *mesh = addMesh("late", 0.0f, 0.0f);
    mesh->loadModel(levelFile("late.obj").c_str(), levelFile("late.png").c_str(), 8.0f);
    // Once the server holds the request, the deletion below is certain to fall between request and
    // reply.
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 1; }));

    // The request is still under way here, so whatever handles the reply must find out that its
    // mesh is gone and not touch it.
    mesh->destruct();
    delete mesh;
    server->releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return requestsDone(); }));
    // The texture would be requested only after the OBJ had been handled, so a few more frames are
    // run before checking that it was not.
    pumpUntil([] { return false; }, 100);
    // The file was saved, but nothing went on to ask for the texture.
    EXPECT_TRUE(cached("late.obj"));
    EXPECT_EQ(hitsFor("late.png"), 0);
}

// Checks the name test by itself first, then that loadModel obeys it.
TEST_F(StaticMeshTest, FileNamesThatCouldLeaveTheFoldersAreRefused)
{
    struct Case
    {
        const char *path;
        bool plain;
    };
    // Plain paths here consist of letters, digits, dots, dashes and underscores, in folders parted
    // by single slashes. Empty, "." and ".." parts are refused, and so is a slash at either end.
    // Since the name ends up in a query, "x.obj&z=1" would otherwise add a second parameter, z, to
    // the request.
    const Case cases[] = {
        {"Resources/common/levels/barbedwire.obj", true},
        {"barbed_wire-2.obj", true},
        {"Resources/common/levels/../../../etc/passwd", false},
        {"../x.obj", false},
        {"Resources//x.obj", false},
        {"/etc/passwd", false},
        {"Resources/./x.obj", false},
        {"x.obj?file=y.obj", false},
        {"x.obj&z=1", false},
        {"dir\\x.obj", false},
        {"x obj", false},
        {"", false},
        {"Resources/common/levels/", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isPlainResourcePath(c.path), c.plain);
    }
    EXPECT_FALSE(isPlainResourcePath(nullptr));

    CCCollideableStaticMesh *mesh = addMesh("sneaky", 0.0f, 0.0f);
    // The texture path is plain, so the refusal comes from the OBJ path alone. The obstacle keeps
    // its placeholder, and neither file is requested.
    mesh->loadModel("Resources/common/levels/../../secret.obj", "Resources/common/levels/ok.png", 8.0f);
    EXPECT_NE(mesh->placeholder, nullptr);
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(server->hits.isEmpty());
}
