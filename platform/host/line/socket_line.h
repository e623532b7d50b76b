// Socket lines: connections the door opens to a listener the board set up
// (tcp:, unix:), and sockets inherited open (fd:N, stdio). Reads and writes
// never wait, by a flag on the call rather than on the socket, so a socket
// the board shares with the door keeps its own modes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// The connected socket, or -1 with err set to the errno that explains it and
// reason to the text a sysop reads. A socket whose connection was made and
// lost at once comes back with err set (ECONNRESET). err EINTR:
// a signal that ends the door came during the connect, which gave up at once.
int SocketConnectTcp(const std::string& host, uint16_t port, int& err, std::string& reason);
int SocketConnectUnix(const std::string& path, int& err, std::string& reason);

bool FdIsSocket(int fd);

// Bytes read, 0 at the other side's end, -1 with errno (EAGAIN: none yet).
ssize_t SocketReadNow(int fd, void* buffer, size_t bytes);
// Bytes written, -1 with errno (EAGAIN: the socket takes nothing now).
ssize_t SocketWriteNow(int fd, const void* data, size_t bytes);

// Reads away what the caller sent and the door will not take, so that closing
// a connection sends its queued bytes and an orderly end rather than a reset.
void SocketDiscardInput(int fd);
