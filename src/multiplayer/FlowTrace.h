#pragma once

// A window test cannot read the status line's text off the screen, so the flow can report its
// state and status text to a file named by the KORVELIN_FLOW_TRACE environment variable (unset:
// nothing is written). Each change appends one line: "<state> <status text>". A character picked
// with the arrows appends "character <type>", since the status line does not change with it.
class FlowTrace
{
public:
    static void record(int state, const char *status);
    static void recordCharacter(const char *type);
    // The collision tree's size, for watching it across many matches: "tree <entries> <nodes>"
    // appended to the file named by KORVELIN_TREE_TRACE (its own file, so that the flow trace's
    // last line stays the state; unset: the tree is not even counted).
    static void recordTree();
    // A health the server set during a match (it does after every hit): "health <userID>
    // <health>" appended to the file named by KORVELIN_HEALTH_TRACE (unset: nothing written), so
    // that a soak run can tell a duel that was fought from one where nobody was hit.
    static void recordHealth(const char *userID, float health);
};
