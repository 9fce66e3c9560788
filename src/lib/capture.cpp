/*
 * Starts a program and waits on a main context of its own until the output is complete or a timer
 * cancels the wait. on_communicated() fills the Pending record on the caller's stack, and
 * capture_stdout() turns it into the result. The exit status is not looked at, so a program that
 * reports failure still yields its output.
 */
#include "lib/capture.h"

#include <gio/gio.h>

namespace shell {
namespace {

struct Pending {
  bool done = false;
  GBytes* out = nullptr;
  bool ok = false;
};

void on_communicated(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->ok = g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &pending->out, nullptr, nullptr);
  pending->done = true;
}

gboolean on_timeout(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::string> capture_stdout(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  if (argv.empty()) return std::nullopt;
  std::vector<const gchar*> args;
  for (const auto& a : argv) args.push_back(a.c_str());
  // GLib finds the end of the argument list by this null entry.
  args.push_back(nullptr);

  // Standard input is /dev/null unless a flag says otherwise.
  GSubprocess* proc = g_subprocess_newv(args.data(), static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                                                  G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                                        nullptr);
  if (!proc) return std::nullopt;

  // A private main context, so that this works before, outside and on the main loop alike.
  GMainContext* ctx = g_main_context_new();
  // An asynchronous call delivers its callback to the context that is the thread default when it
  // starts, so the push has to come before the communicate call.
  g_main_context_push_thread_default(ctx);
  GCancellable* cancel = g_cancellable_new();
  GSource* timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
  g_source_set_callback(timer, on_timeout, cancel, nullptr);
  g_source_attach(timer, ctx);

  Pending pending;
  g_subprocess_communicate_async(proc, nullptr, cancel, on_communicated, &pending);
  while (!pending.done) g_main_context_iteration(ctx, TRUE);

  // Cancelling ends only the wait, not the program, so it is killed here and then waited for.
  if (!pending.ok) {
    g_subprocess_force_exit(proc);
    g_subprocess_wait(proc, nullptr, nullptr);
  }
  std::optional<std::string> result;
  if (pending.ok) {
    gsize size = 0;
    const auto* data = pending.out ? static_cast<const char*>(g_bytes_get_data(pending.out, &size)) : nullptr;
    // A program that prints nothing gives an empty string, which callers can tell from nullopt.
    result = std::string(data ? data : "", size);
  }
  if (pending.out) g_bytes_unref(pending.out);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_object_unref(cancel);
  g_object_unref(proc);
  g_main_context_pop_thread_default(ctx);
  g_main_context_unref(ctx);
  return result;
}

}  // namespace shell
