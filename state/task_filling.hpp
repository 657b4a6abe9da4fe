// The task definitions: one Category per world, each with its Task records in
// display order. They create "Task.dat" on the first run and bring an older
// file up to date with tasks and worlds added since; the task list reads and
// updates the file from then on.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.hpp"

namespace fk {

// One task as it starts out.
struct Task {
    std::string id;
    bool IsUnlock = false;
    bool Completed = false;
    int CurrentCount = 0;
    std::string Detail;  // description key
    int CoinsEarned = 0;
    int XpEarned = 0;
    bool hasClaimed = false;
    int TotalCount = 0;
    std::string hintText;  // hint key
    std::string fileName;
    static void describe(eng::FieldList<Task>& f);
};

// A world's tasks, named by the world identifier.
struct Category {
    std::string GamePlayName;
    std::vector<Task> Tasks;
    static void describe(eng::FieldList<Category>& f);
};

class TAskFilling : public eng::Behaviour {
public:
    std::vector<Category> gameplays;
    std::string Filename = "Task.dat";

    // Creates the file, or appends the tasks and worlds it lacks.
    void LoadDetails();
    // Writes the file whole from the definitions (all progress is lost).
    void Savetask();

    void start() override;

    static void describe(eng::TypeBuilder<TAskFilling>& t);
};

}  // namespace fk
