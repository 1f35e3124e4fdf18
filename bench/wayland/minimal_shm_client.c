/* The least a wl_shm client can do for quib's picture, the floor quib's own Wayland
 * output is measured against (bench/wayland_bench.sh builds and runs it): an
 * xdg-shell window of WIDTH x HEIGHT, and each frame callback a 640x480 picture of
 * 8-bit indices, moving, looked up in a 256-colour palette and enlarged by whole
 * pixels into one of two wl_shm buffers, committed with the whole buffer damaged.
 *   minimal_shm_client WIDTH HEIGHT SECONDS */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

static struct wl_compositor *compositor;
static struct wl_shm *shm;
static struct xdg_wm_base *wm_base;
/* frame_done starts at 1 so that the first picture is drawn without waiting for a callback nobody
   has requested yet. */
static int configured, frame_done = 1;
static struct buffer {
  struct wl_buffer *buffer;
  uint32_t *pixels;
  /* Set when the buffer is committed and cleared by its release event; in between, the compositor
     may still be reading the pixels. */
  int held;
} buffers[2];

/* Runs once for each global the compositor announces. The compositor is bound at version 4 because
   wl_surface_damage_buffer first appears there. */
static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
  (void)data, (void)version;
  if (!strcmp(interface, wl_compositor_interface.name))
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  else if (!strcmp(interface, wl_shm_interface.name))
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  else if (!strcmp(interface, xdg_wm_base_interface.name))
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
}
static void global_remove(void *data, struct wl_registry *registry, uint32_t name) { (void)data, (void)registry, (void)name; }
static const struct wl_registry_listener registry_listener = {global, global_remove};
/* A client that leaves pings unanswered may be treated as hung. */
static void ping(void *data, struct xdg_wm_base *base, uint32_t serial) { (void)data; xdg_wm_base_pong(base, serial); }
static const struct xdg_wm_base_listener wm_base_listener = {ping};
static void surface_configure(void *data, struct xdg_surface *surface, uint32_t serial) {
  (void)data;
  /* xdg-shell wants the configure acknowledged before the commit that carries the first buffer. */
  xdg_surface_ack_configure(surface, serial);
  configured = 1;
}
static const struct xdg_surface_listener surface_listener = {surface_configure};
/* The suggested size is ignored: the window keeps WIDTH x HEIGHT. */
static void toplevel_configure(void *d, struct xdg_toplevel *t, int32_t w, int32_t h, struct wl_array *s) {
  (void)d, (void)t, (void)w, (void)h, (void)s;
}
static void toplevel_close(void *d, struct xdg_toplevel *t) { (void)d, (void)t; }
static const struct xdg_toplevel_listener toplevel_listener = {toplevel_configure, toplevel_close};
static void released(void *data, struct wl_buffer *buffer) { (void)buffer; ((struct buffer *)data)->held = 0; }
static const struct wl_buffer_listener buffer_listener = {released};
static void done(void *data, struct wl_callback *callback, uint32_t time) {
  (void)data, (void)time;
  /* A frame callback fires once, so each one is destroyed here and the loop requests another for
     the next commit. */
  wl_callback_destroy(callback);
  frame_done = 1;
}
static const struct wl_callback_listener frame_listener = {done};

int main(int argc, char **argv) {
  if (argc != 4) return 2;
  const int width = atoi(argv[1]), height = atoi(argv[2]), seconds = atoi(argv[3]);
  /* 1280 x 960 gives 2: each index becomes a 2x2 block, and 480 * 2 rows fill the height. */
  const int multiple = width / 640;
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) return 1;
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
  /* Waits until the announced globals have passed through global, so the check below sees the
     bound pointers. */
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wm_base) return 1;
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  struct wl_surface *surface = wl_compositor_create_surface(compositor);
  struct xdg_surface *xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel *toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "minimal wl_shm client");
  /* This first commit carries no buffer. It asks for the initial configure, and attaching a buffer
     before that arrives is a protocol error. */
  wl_surface_commit(surface);
  while (!configured && wl_display_dispatch(display) >= 0) {
  }
  const size_t bytes = (size_t)width * height * 4;
  for (int i = 0; i < 2; ++i) {
    /* The memory is shared through a file descriptor: this process draws through its mapping, and
       the compositor reads the same pages through the pool. */
    int fd = memfd_create("minimal", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)bytes) < 0) return 1;
    buffers[i].pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
    buffers[i].buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffers[i].buffer, &buffer_listener, &buffers[i]);
    /* The buffer keeps the pool's memory alive and the mapping outlives the descriptor, so both
       handles can go at once. */
    wl_shm_pool_destroy(pool);
    close(fd);
  }
  static uint8_t indices[480][640];
  uint32_t palette[256];
  /* Index 2 becomes red 2, green 253, blue 14. */
  for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | (uint32_t)i << 16 | (uint32_t)(255 - i) << 8 | (uint32_t)(i * 7);
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  long flips = 0;
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= seconds) break;
    /* Paces the drawing to the compositor: dispatching runs done, which ends the wait. */
    while (!frame_done)
      if (wl_display_dispatch(display) < 0) return 1;
    /* With both buffers still held, the loop dispatches until a release can arrive, then starts
       again from the time check. */
    struct buffer *b = !buffers[0].held ? &buffers[0] : !buffers[1].held ? &buffers[1] : NULL;
    if (!b) {
      if (wl_display_dispatch(display) < 0) return 1;
      continue;
    }
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) indices[y][x] = (uint8_t)(x + y + flips);
    for (int y = 0; y < 480; ++y) {
      /* The offset counts pixels: at multiple 2 and width 1280, y 3 starts at 7680, which is
         output row 6. */
      uint32_t *row = b->pixels + (size_t)y * multiple * width;
      for (int x = 0; x < 640; ++x)
        for (int k = 0; k < multiple; ++k) row[x * multiple + k] = palette[indices[y][x]];
      /* Only the first row of each block is looked up; the rows below it are copies, and a
         multiple of 1 makes none. */
      for (int k = 1; k < multiple; ++k) memcpy(row + (size_t)k * width, row, (size_t)width * 4);
    }
    wl_surface_attach(surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width, height);
    /* The callback request is part of the surface's pending state, so it has to come before the
       commit it should report on. */
    wl_callback_add_listener(wl_surface_frame(surface), &frame_listener, NULL);
    frame_done = 0;
    b->held = 1;
    wl_surface_commit(surface);
    /* Sends the queued requests now instead of leaving them until the next dispatch. */
    wl_display_flush(display);
    ++flips;
  }
  /* Counts commits made, whether or not each one reached the screen. */
  printf("flips %ld\n", flips);
  wl_display_disconnect(display);
  return 0;
}
