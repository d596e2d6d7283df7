#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A small HTTP/1.0 server on 127.0.0.1 (a port the system picks) for the download tests: each
// path answers with a set status, headers and body; a stalling path sends its headers and then
// nothing until the client gives up or the server stops.
class LoopbackHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    std::string headers;  // extra header lines, each ending in "\r\n"
    bool stall = false;
    bool noLength = false;  // no Content-Length: the body ends when the line closes
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void Serve(const std::string& path, Response response);
  // A 302 to `location`.
  void Redirect(const std::string& path, const std::string& location);
  std::string Address(const std::string& path) const;
  int port() const { return _port; }
  int requests(const std::string& path);

 private:
  void Run();
  void Answer(int client);

  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::mutex _mutex;
  std::map<std::string, Response> _routes;
  std::map<std::string, int> _counts;
  std::thread _thread;
};
