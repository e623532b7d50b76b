// kelvo --check: the node in the current directory read as the door reads
// it, with the environment the door would get, and said in plain lines on
// standard output. Writes no file and sends nothing on any line.
#pragma once

// 0 when a call on this node would run cleanly; 1 otherwise, each problem on
// a line of its own beginning "problem: ".
int CheckNode();
