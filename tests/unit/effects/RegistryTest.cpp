/*
 * Checks the unit registry, the 15-bit random source and the behaviour every hosted unit shares.
 * The registry tests pin down which names `create` accepts, how many parameters each unit has and
 * the FNV-1a seed it derives from product, role and name. The `Random` tests hold `detail::Random`
 * to `std::mt19937` masked to 15 bits, and check that `detail::rand` draws from a per-thread
 * fallback unless a `RandomScope` points it at another generator. The `Hosted` tests build each
 * entry of `unitCases` through `make`, feed it `testSignal` in blocks through `render`, and
 * compare the outputs across keys, reset, buffer layout and sample width.
 */
#include "effects/Effect.h"
#include "effects/Random.h"
#include "support/Signals.h"
#include "support/Units.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>

namespace
{
using namespace fennick::units;
using trillix::test::makeUnit;
using trillix::test::Stereo;

// The standard library's generator is the reference the 15-bit source must follow.
std::vector<int> referenceOutputs(std::uint32_t seed, int count)
{
    // The reference generator takes a 32-bit seed, so callers pass the already folded value.
    std::mt19937 reference(seed);
    std::vector<int> outputs;
    for (int i = 0; i < count; ++i)
        outputs.push_back(static_cast<int>(reference() & 0x7FFFu));
    return outputs;
}

// Calls `next` count times on the caller's generator, so it both records and advances the sequence
// from wherever the generator stands.
std::vector<int> draw(detail::Random& random, int count)
{
    std::vector<int> outputs;
    for (int i = 0; i < count; ++i)
        outputs.push_back(random.next());
    return outputs;
}

TEST(Registry, ListsTheFourUnitsInByteOrder)
{
    // Byte order puts "Decimator" before "DuskNoise" because 'e' (101) sorts below 'u' (117).
    EXPECT_EQ(available(), (std::vector<std::string>{"Cabinet", "Decimator", "DuskNoise", "SlopeGate"}));
}

TEST(Registry, CreatesOnlyExactUnitNames)
{
    struct Case
    {
        const char* name;
        bool exists;
        int numParameters;
        std::uint64_t seed; // FNV-1a of "Tovalin\0gate\0" and the name, worked out apart from the code
    };
    // The lowercase, uppercase and empty names must all give null, so lookup is exact and
    // case-sensitive.
    for (const auto& c :
         {Case{"SlopeGate", true, 5, 0x7A3C40EEB3CC2627ull},
          Case{"Decimator", true, 3, 0xD7A16A41FD4DDE61ull},
          Case{"DuskNoise", true, 4, 0x87EA1F02379A0402ull}, Case{"Cabinet", true, 6, 0x9C53F74F2585957Bull},
          Case{"gate", false, 0, 0}, Case{"decimator", false, 0, 0}, Case{"CABINET", false, 0, 0},
          Case{"", false, 0, 0}})
    {
        const auto unit = create(c.name, {"Tovalin", "gate"});
        ASSERT_EQ(unit != nullptr, c.exists) << c.name;
        // A failed `ASSERT_EQ` has already left the test, so this branch is reached only for names
        // expected to be absent; their counts and seeds go unchecked.
        if (unit == nullptr)
            continue;
        EXPECT_STREQ(unit->name(), c.name);
        EXPECT_EQ(unit->numParameters(), c.numParameters) << c.name;
        EXPECT_EQ(unit->seed(), c.seed) << c.name;
    }
}

TEST(Registry, SeedIsFnv1aOfProductRoleAndName)
{
    struct Case
    {
        const char* name;
        const char* product;
        const char* role;
        std::uint64_t seed;
    };
    // "ab"/"c" and "a"/"bc" hash the same letters yet expect different seeds, so something between
    // the fields must enter the hash.
    for (const auto& c : {Case{"", "", "", 0x08328807B4EB6FEDull},
                          Case{"Decimator", "Tovalin", "crunch", 0x4ED78D9CADBA1DC3ull},
                          Case{"Decimator", "Tovalin", "echo.crunch", 0x93CC2EA5BE0478AEull},
                          Case{"DuskNoise", "Tovalin", "noise.floor", 0xC8DFF18FD0A13673ull},
                          Case{"Decimator", "ab", "c", 0x8C56EE390A702E69ull},
                          Case{"Decimator", "a", "bc", 0xD6F979FCF729FCFDull}})
        EXPECT_EQ(seedFor(c.name, {c.product, c.role}), c.seed)
            << c.product << "/" << c.role << "/" << c.name;
}

TEST(Random, FollowsMt19937MaskedTo15Bits)
{
    // 2000 values cross the 624-word boundary three times; the high seed bits fold into the low.
    struct Case
    {
        std::uint64_t seed;
        std::uint32_t folded;
    };
    // Seed 2^32 must behave like seed 1, so the high 32 bits are combined into the low ones rather
    // than dropped.
    for (const auto& c :
         {Case{0, 0}, Case{5489, 5489}, Case{0x100000000ull, 1}, Case{0x4ED78D9CADBA1DC3ull, 0xE36D905Fu}})
    {
        detail::Random random(c.seed);
        EXPECT_EQ(draw(random, 2000), referenceOutputs(c.folded, 2000)) << c.seed;
    }

    detail::Random zero(0);
    // Fixed values guard against the unit and the reference agreeing on a wrong sequence.
    EXPECT_EQ(draw(zero, 5), (std::vector<int>{2732, 10799, 9845, 19648, 13123}));
}

TEST(Random, ReseedStartsTheSequenceAgain)
{
    detail::Random random(77);
    // 700 draws pass the 624-word refill once, so `reseed` must also reset the position within the
    // state, not only the state words.
    const auto first = draw(random, 700);
    random.reseed(77);
    EXPECT_EQ(draw(random, 700), first);
}

TEST(Random, FallbackInANewThreadIsMt19937SeededWithZero)
{
    std::vector<int> outside;
    std::vector<int> scoped;
    // A fresh thread gives a fallback no other test has drawn from, which the expectations show is
    // seeded with 0.
    std::thread(
        [&]
        {
            outside.push_back(detail::rand());
            outside.push_back(detail::rand());
            detail::Random mine(5489);
            {
                // While `scope` lives, `rand` draws from `mine`; the nested scope takes over and,
                // once it ends, hands back to `mine`, so the third scoped value is `mine`'s second
                // output.
                detail::RandomScope scope(mine);
                scoped.push_back(detail::rand());
                // Seed 2^32 folds to 1, hence the single `referenceOutputs(1, 1)` value in
                // `scoped`.
                detail::Random inner(0x100000000ull);
                {
                    detail::RandomScope nested(inner);
                    scoped.push_back(detail::rand());
                }
                scoped.push_back(detail::rand());
            }
            // The scopes drew from their own generators; the fallback goes on where it stopped.
            outside.push_back(detail::rand());
        })
        .join();

    // Three consecutive seed-0 values show the scoped draws never advanced the fallback.
    EXPECT_EQ(outside, referenceOutputs(0, 3));
    const auto fromMine = referenceOutputs(5489, 2);
    EXPECT_EQ(scoped, (std::vector<int>{fromMine[0], referenceOutputs(1, 1)[0], fromMine[1]}));
}

// Every unit, with settings under which its output depends on its state and its noise.
struct UnitCase
{
    const char* name;
    trillix::test::ParameterList parameters;
};

// The indices are each unit's parameter slots in order; the value lists have as many entries as
// the unit's parameter count asserted above.
const std::vector<UnitCase> unitCases{
    {"SlopeGate", {{0, 0.1f}, {1, 0.3f}, {2, 0.3f}, {3, 0.0f}, {4, 1.0f}}},
    {"Decimator", {{0, 0.6f}, {1, 0.2f}, {2, 1.0f}}},
    {"DuskNoise", {{0, 0.2f}, {1, 0.3f}, {2, 1.0f}, {3, 0.5f}}},
    {"Cabinet", {{0, 0.75f}, {1, 0.4f}, {2, 0.2f}, {3, 0.0f}, {4, 0.5f}, {5, 0.5f}}},
};

std::unique_ptr<Effect> make(const UnitCase& c, const char* role, double sampleRate = 48000.0)
{
    return makeUnit(c.name, role, sampleRate, c.parameters);
}

// A gated, decaying tone with silence after it, so gates close and noise shows.
std::vector<float> testSignal()
{
    auto signal = trillix::test::sine(330.0, 48000.0, 6000, 0.6f);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] *= i < 3000 ? 1.0f : 0.0f;
    return signal;
}

Stereo<float> render(Effect& unit, int blockSize = 256)
{
    auto signal = Stereo<float>::of(testSignal());
    // Processes in place, so the returned buffers hold the output.
    trillix::test::processInBlocks(unit, signal, blockSize);
    return signal;
}

TEST(Hosted, SameKeySameOutputOtherRoleOtherNoise)
{
    for (const auto& c : unitCases)
    {
        const auto first = make(c, "crunch");
        const auto second = make(c, "crunch");
        const auto other = make(c, "echo.crunch");
        const auto a = render(*first);
        const auto b = render(*second);
        const auto d = render(*other);
        EXPECT_EQ(a.left, b.left) << c.name;
        EXPECT_EQ(a.right, b.right) << c.name;
        // Only the left channel is required to differ for another role; identical keys must match
        // on both channels.
        EXPECT_NE(a.left, d.left) << c.name;
    }
}

TEST(Hosted, ResetReproducesAFreshUnit)
{
    for (const auto& c : unitCases)
    {
        const auto fresh = make(c, "speaker", 96000.0);
        const auto used = make(c, "speaker", 96000.0);
        render(*used);
        // Reset must keep the stored parameters while clearing state and restarting the noise, so
        // that the next render matches a fresh unit's first one.
        used->reset();

        // Exact equality: reset stores no altered or rounded value.
        EXPECT_EQ(used->getParameter(0), c.parameters[0].second) << c.name;
        const auto expected = render(*fresh);
        const auto again = render(*used);
        EXPECT_EQ(again.left, expected.left) << c.name;
        EXPECT_EQ(again.right, expected.right) << c.name;
    }
}

TEST(Hosted, InPlaceEqualsSeparateBuffers)
{
    for (const auto& c : unitCases)
    {
        const auto inPlace = make(c, "gate");
        const auto separate = make(c, "gate");
        // Blocks of 100 match the separate-buffer loop: 6000 frames split into exactly 60 blocks
        // of 100, so `n` stays 100 throughout.
        const auto expected = render(*inPlace, 100);

        auto input = Stereo<float>::of(testSignal());
        auto output = Stereo<float>::silence(input.size());
        for (int start = 0; start < input.size(); start += 100)
        {
            const auto n = std::min(100, input.size() - start);
            float* in[2]{input.left.data() + start, input.right.data() + start};
            float* out[2]{output.left.data() + start, output.right.data() + start};
            // Input and output are separate arrays here; the output must equal the in-place render
            // bit for bit.
            separate->process(in, out, n);
        }
        EXPECT_EQ(output.left, expected.left) << c.name;
        EXPECT_EQ(output.right, expected.right) << c.name;
    }
}

TEST(Hosted, SixtyFourBitPathIsTheSameAlgorithmWithoutDither)
{
    for (const auto& c : unitCases)
    {
        const auto single = make(c, "gate");
        const auto wide = make(c, "gate");
        const auto narrow = render(*single);
        auto doubles = Stereo<double>::of(testSignal());
        trillix::test::processInBlocks(*wide, doubles, 256);

        // The dither is about one bit of a 32-bit float; anything more would be another algorithm.
        for (std::size_t i = 0; i < doubles.left.size(); ++i)
            ASSERT_NEAR(narrow.left[i], doubles.left[i], 1e-6 + 1e-6 * std::abs(doubles.left[i]))
                << c.name << " sample " << i;
    }
}

TEST(Hosted, NamesAndDisplays)
{
    struct Case
    {
        const char* unit;
        int index;
        float value;
        const char* name;
        const char* display;
    };
    // Cabinet's Model shows a name for each value tried; index 6 on Cabinet and -1 on Decimator
    // lie outside the parameters and must give empty strings.
    for (const auto& c :
         {Case{"SlopeGate", 0, 0.1f, "Thresh", "0.10"}, Case{"SlopeGate", 4, 1.0f, "Dry/Wet", "1.00"},
          Case{"Decimator", 1, 0.4f, "Depth", "0.40"}, Case{"DuskNoise", 0, 0.2f, "Freq", "0.20"},
          Case{"DuskNoise", 2, 123456.0f, "Output", "123456.0"}, Case{"Cabinet", 0, 0.75f, "Model", "Small"},
          Case{"Cabinet", 0, 0.0f, "Model", "Stack"}, Case{"Cabinet", 0, 1.0f, "Model", "Bass Rig"},
          Case{"Cabinet", 0, 0.2f, "Model", "Vintage"}, Case{"Cabinet", 0, 0.4f, "Model", "Boutique"},
          Case{"Cabinet", 0, 0.55f, "Model", "Large"}, Case{"Cabinet", 3, 0.66f, "Body", "0.66"},
          Case{"Cabinet", 6, 0.5f, "", ""}, Case{"Decimator", -1, 0.5f, "", ""}})
    {
        // Setting an outside index here is harmless, as the next test shows such indices are
        // ignored.
        const auto unit = makeUnit(c.unit, "gate", 48000.0, {{c.index, c.value}});
        EXPECT_EQ(unit->parameterName(c.index), c.name) << c.unit << " " << c.index;
        EXPECT_EQ(unit->parameterDisplay(c.index), c.display) << c.unit << " " << c.index;
    }
}

TEST(Hosted, ParametersAreStoredAsGivenAndOutsideIndicesIgnored)
{
    const auto unit =
        makeUnit("Decimator", "crunch", 48000.0, {{0, 1.7f}, {1, -0.25f}, {3, 0.5f}, {-1, 0.5f}});
    // Values outside 0 to 1 come back unclamped.
    EXPECT_EQ(unit->getParameter(0), 1.7f);
    EXPECT_EQ(unit->getParameter(1), -0.25f);
    EXPECT_EQ(unit->getParameter(2), 1.0f); // default
    // Indices 3 and -1 lie outside Decimator's three parameters, so nothing was stored and reading
    // them gives 0.
    EXPECT_EQ(unit->getParameter(3), 0.0f);
    EXPECT_EQ(unit->getParameter(-1), 0.0f);
}

TEST(Hosted, DitherWordsComeFromTheUnitsOwnGenerator)
{
    // Silence at Dry/Wet 0.5 passes the dry path at full level, and the dry path of silence is
    // the near-zero replacement: the dither word x 1.18e-17, advancing by xorshift each frame.
    // The words were worked out apart from the code: the seed 0x4ED78D9CADBA1DC3 folds to
    // 0xE36D905F, whose first two MT19937 outputs masked to 15 bits are 23539 and 1994; times
    // 0xFFFFFFFF modulo 2^32 they give the first words, then xorshift32 (13, 17, 5) steps them.
    const auto unit = makeUnit("Decimator", "crunch", 48000.0, {{2, 0.5f}});
    auto silence = Stereo<double>::silence(3);
    // One block of three frames, so the words advance within a single call.
    trillix::test::processInBlocks(*unit, silence, 3);

    struct Frame
    {
        std::uint32_t left, right;
    };
    const std::array<Frame, 3> words{
        {{4294943757u, 4294965302u}, {1690187762u, 534655242u}, {3930389650u, 3860636501u}}};
    for (std::size_t frame = 0; frame < words.size(); ++frame)
    {
        // Each word is taken as an unsigned 32-bit integer, converted to double and scaled;
        // `EXPECT_DOUBLE_EQ` allows only a few ulps of difference.
        EXPECT_DOUBLE_EQ(silence.left[frame], words[frame].left * 1.18e-17) << frame;
        EXPECT_DOUBLE_EQ(silence.right[frame], words[frame].right * 1.18e-17) << frame;
    }
}
} // namespace
