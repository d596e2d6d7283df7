/*
 * Answers HTTP requests from a table of paths on one background thread. That thread accepts a
 * connection, reads the request's headers, looks up the path and writes the response, while the
 * tests fill the table and read the request counts under a shared mutex. Its waits are short
 * polls, so the stop flag set by the destructor ends it.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

LoopbackHttpServer::LoopbackHttpServer() {
  _listen = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one, which getsockname reads back after the bind.
  addr.sin_port = 0;
  bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(_listen, 16);
  socklen_t len = sizeof addr;
  getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  _port = ntohs(addr.sin_port);
  _thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag must come before the join, or the thread never ends; the socket is closed only once
  // nothing polls it.
  _stop = true;
  _thread.join();
  close(_listen);
}

void LoopbackHttpServer::Serve(const std::string& path, Response response) {
  std::lock_guard<std::mutex> lock(_mutex);
  _routes[path] = std::move(response);
}

void LoopbackHttpServer::Redirect(const std::string& path, const std::string& location) {
  Response r;
  r.status = 302;
  r.headers = "Location: " + location + "\r\n";
  Serve(path, r);
}

std::string LoopbackHttpServer::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + path;
}

int LoopbackHttpServer::requests(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  // A path not asked for yet reads as 0.
  return _counts[path];
}

void LoopbackHttpServer::Run() {
  // One connection at a time is enough for the tests; a stalled one is held only until the
  // client closes it or the server stops.
  while (!_stop) {
    pollfd p{_listen, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int client = accept(_listen, nullptr, nullptr);
    if (client < 0) continue;
    Answer(client);
    close(client);
  }
}

void LoopbackHttpServer::Answer(int client) {
  std::string request;
  char buffer[2048];
  // A request may arrive in pieces, so reading goes on to the blank line after the headers. A
  // second of silence drops the connection uncounted.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return;
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET /icon.png HTTP/1.1" has spaces at 3 and 13, so the path is the 9 characters from 4.
  const std::size_t start = request.find(' ');
  const std::size_t end = request.find(' ', start + 1);
  const std::string path = request.substr(start + 1, end - start - 1);
  Response r;
  {
    // The response is copied out so that the lock is not held while sending; unknown paths are
    // counted too.
    std::lock_guard<std::mutex> lock(_mutex);
    ++_counts[path];
    const auto it = _routes.find(path);
    if (it == _routes.end()) {
      r.status = 404;
      r.body = "not found";
    } else {
      r = it->second;
    }
  }
  std::string head = "HTTP/1.0 " + std::to_string(r.status) + " X\r\n" + r.headers;
  if (!r.stall && !r.noLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  head += "\r\n";
  std::string out = head + (r.stall ? std::string() : r.body);
  std::size_t sent = 0;
  while (sent < out.size()) {
    // One send may take only part of the data, and MSG_NOSIGNAL turns a closed connection into an
    // error instead of a SIGPIPE that would end the test program.
    const ssize_t n = send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
  if (!r.stall) return;
  while (!_stop) {  // hold the line open, saying nothing
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 20) > 0 && recv(client, buffer, sizeof buffer, 0) <= 0) return;
  }
}
