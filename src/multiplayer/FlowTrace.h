#pragma once

// A window test cannot read the status line's text off the screen, so the flow can report its
// state and status text to a file named by the KORVELIN_FLOW_TRACE environment variable (unset:
// nothing is written). Each change appends one line: "<state> <status text>".
class FlowTrace
{
public:
    static void record(int state, const char *status);
};
