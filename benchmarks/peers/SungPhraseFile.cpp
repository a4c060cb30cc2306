#include "DemoPhrase.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Writes the sung phrase the peer benchmark plays: the demo phrase sung over and over for the
// given number of seconds, mono, as raw 32-bit floating-point samples on the standard output.
// (The benchmark itself is a JUCE host build, which cannot link the plug-in's own code that
// the singer uses; a raw file is all it needs to read.)
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s SAMPLE_RATE SECONDS > phrase.f32\n", argv[0]);
        return 2;
    }
    const auto rate = std::atof(argv[1]);
    const auto length = static_cast<size_t>(std::atof(argv[2]) * rate);
    if (rate < 8000.0 || length == 0)
    {
        std::fprintf(stderr, "%s: the rate must be 8000 Hz or more and the length above 0\n", argv[0]);
        return 2;
    }

    const auto demo = trillix::singer::DemoPhrase::generate(rate);
    const auto* sung = demo.getReadPointer(0);
    const auto sungLength = static_cast<size_t>(demo.getNumSamples());
    std::vector<float> phrase(length);
    for (size_t i = 0; i < length; ++i)
        phrase[i] = sung[i % sungLength];
    const auto written = std::fwrite(phrase.data(), sizeof(float), length, stdout);
    return written == length && std::fflush(stdout) == 0 ? 0 : 1;
}
