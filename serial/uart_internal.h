// What the driver's files share among themselves.
#pragma once

// End of interrupt for the port's line: at the slave controller first when
// the line is one of 8 to 15, then at the master.
void ComAcknowledgeInterrupt();
