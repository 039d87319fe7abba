#pragma once
// Build switches.
struct ABConfig {
    // The boot opens the banner-root window and the advertising side keeps its banner strip.
    static constexpr bool USE_BANNER = true;
    static void Init() {}
};
