// The program's readers of the game file, as the wiring installs them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "DataFileWriter.h"
#include "DataFile_Container.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "JobManager.h"
#include "Mutex.h"
#include "ObjectChunk.h"
#include "QueuedJobs.h"
#include "Object_Main.h"
#include "Runner_Wiring.h"

namespace {

using namespace datafile;

constexpr int32_t kCreate = 0, kStep = 3;

// A parent with a create event and its child with a step event of its own.
std::vector<uint8_t> WriteParentAndChild() {
    DataFileWriter w;
    write_header(w, GameHeader{});
    auto object = [](const char* name, int32_t parent, std::vector<ObjectEvent> events) {
        ObjectEntry o;
        o.name = name;
        o.parent = parent;
        o.events = std::move(events);
        return std::optional<ObjectEntry>(o);
    };
    write_objects(w, {object("wall", -1, {{kCreate, 0, -1}}), object("brick", 0, {{kStep, 0, -1}})});
    return w.finish();
}

}  // namespace

// The objects' events are linked by the reader itself, with no job for the workers: on a shared
// machine a worker came late or lost its core midway, and the load waited for it at the chunks'
// end. The job workers stand as the program starts them, but without threads, so that a job
// handed out would stay in its queue to be seen.
TEST(ProgramObjectsReader, LinksTheEventsBeforeItReturnsAndHandsNoJobToTheWorkers) {
    if (Thread_AvailableCores() < 2) GTEST_SKIP() << "on one core every reader links in place";
    Runner_InstallWiring();
    const GameChunkReader reader = Game_GetChunkReader(GamePass::Second, DataFile_Tag("OBJT"));
    ASSERT_NE(reader, nullptr);
    std::vector<uint8_t> file = WriteParentAndChild();
    DataChunk objects;
    bool found = false;
    for (size_t at = 8; !found && DataFile_NextChunk(file.data(), file.size(), &at, &objects) == DataFileStatus::Ok;)
        found = objects.tag == DataFile_Tag("OBJT");
    ASSERT_TRUE(found);
    const GameHeaderInfo header = g_GameHeader;
    g_GameHeader.version = 15;
    JobManager* const programs = g_JobManager;
    g_JobManager = new JobManager();
    g_JobManager->Init(2);
    EXPECT_TRUE(reader(objects, DataFileView{file.data(), file.size()}));
    EXPECT_EQ(QueuedJobs(), 0u);
    const CObject* brick = Object_Find(1);
    ASSERT_NE(brick, nullptr);
    EXPECT_NE(brick->FindEvent(kCreate, 0), nullptr);  // the parent's, inherited
    EXPECT_NE(brick->FindEvent(kStep, 0), nullptr);
    Object_FreeAll();
    g_JobManager->StartThreads();
    delete g_JobManager;
    g_JobManager = programs;
    g_GameHeader = header;
}
