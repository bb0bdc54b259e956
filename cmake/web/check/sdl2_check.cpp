// SDL2's emscripten build: version, events through the queue, software surfaces.
#include "check.h"
#include <SDL2/SDL.h>

int main() {
    SDL_version linked;
    // This asks the library that was linked, while the macros carry the version of the headers
    // compiled against. The patch level may differ.
    SDL_GetVersion(&linked);
    CHECK(linked.major == SDL_MAJOR_VERSION && linked.minor == SDL_MINOR_VERSION, "linked %d.%d, headers %d.%d",
          linked.major, linked.minor, SDL_MAJOR_VERSION, SDL_MINOR_VERSION);
    CHECK(SDL_strcmp(SDL_GetPlatform(), "Emscripten") == 0, "platform is %s", SDL_GetPlatform());
    CHECK(SDL_Init(SDL_INIT_EVENTS) == 0, "SDL_Init: %s", SDL_GetError());

    SDL_Event sent{};
    sent.type = SDL_USEREVENT;
    // The code tells this event from others that may be waiting in the queue.
    sent.user.code = 4711;
    CHECK(SDL_PushEvent(&sent) == 1, "SDL_PushEvent: %s", SDL_GetError());
    SDL_Event got{};
    bool found = false;
    while (SDL_PollEvent(&got))
        if (got.type == SDL_USEREVENT && got.user.code == 4711) found = true;
    CHECK(found, "the pushed event did not come back");

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    CHECK(surface != nullptr, "SDL_CreateRGBSurfaceWithFormat: %s", SDL_GetError());
    const SDL_Rect box{4, 2, 5, 3};
    // Clearing the whole surface first means that only the box can hold the counted colour.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 255));
    SDL_FillRect(surface, &box, SDL_MapRGBA(surface->format, 10, 200, 30, 255));
    int filled = 0;
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // Rows are pitch bytes apart, which may be more than 16 * 4. RGBA32 names the order in
            // memory, so p[0] is red whatever the byte order of the machine.
            const Uint8* p = pixels + y * surface->pitch + x * 4;
            if (p[0] == 10 && p[1] == 200 && p[2] == 30) ++filled;
        }
    // The box is 5 by 3 pixels.
    CHECK(filled == 15, "%d pixels filled, not 15", filled);
    SDL_FreeSurface(surface);
    SDL_Quit();
    std::printf("ok sdl2 %d.%d.%d: events, surfaces\n", linked.major, linked.minor, linked.patch);
}
