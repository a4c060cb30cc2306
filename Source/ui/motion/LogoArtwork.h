// Written by tools/art/generate_art.py; edit the generator, not this file.
#pragma once

// clang-format off
namespace motion::logoArtwork
{
// The product name's letters (counters wound the other way), y from 17 to 51.
inline constexpr const char* letters = "M0 22 L5 17 L53 17 L58 22 L58 25 L34 25 L34 51 L24 51 L24 25 L0 25Z M66 17 L115 17 L120 22 L120 34 L116 38 L122 51 L110 51 L104 39 L76 39 L76 51 L66 51Z M130 17 L140 17 L140 51 L130 51Z M150 17 L160 17 L160 43 L196 43 L196 46 L191 51 L150 51Z M206 17 L216 17 L216 43 L252 43 L252 46 L247 51 L206 51Z M262 17 L272 17 L272 51 L262 51Z M282 17 L294 17 L311 29.5652 L328 17 L340 17 L317 34 L340 51 L328 51 L311 38.4348 L294 51 L282 51 L305 34Z M76 25 L76 31 L110 31 L110 25Z";
// The accent square after the name, sitting on the baseline.
inline constexpr const char* accentSquare = "M348 43 L356 43 L356 51 L348 51Z";
// Eight small squares in a row, cut out of the letters.
inline constexpr const char* bits = "M27 32 L31 32 L31 36 L27 36Z M69 32 L73 32 L73 36 L69 36Z M91 32 L95 32 L95 36 L91 36Z M133 32 L137 32 L137 36 L133 36Z M153 32 L157 32 L157 36 L153 36Z M209 32 L213 32 L213 36 L209 36Z M265 32 L269 32 L269 36 L265 36Z M309 32 L313 32 L313 36 L309 36Z";
} // namespace motion::logoArtwork
// clang-format on
