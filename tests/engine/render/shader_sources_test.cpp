#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../storage/ScratchDir.h"
#include "engine/backend/sdl/GlShaders.h"

namespace wob::test {
namespace {

struct Checked {
    int exitCode;
    std::string output;
};

// One run of the validator over many files (it checks each on its own, and names the file of
// every fault it finds).
Checked Validate(const std::vector<std::string>& files) {
    Checked out{-1, ""};
    std::string command = "glslangValidator";
    for (const std::string& f : files) command += " '" + f + "'";
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe)) out.output += chunk.data();
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Khronos' reference compiler reads the shaders as a phone's driver would (GLSL ES 3.00) and as a
// desktop's (GLSL 3.30), with no GPU of this machine's in between, so what one vendor lets
// through cannot hide a fault. Every variant of every program, since each builds other lines.
TEST(ShaderSources, EveryStagePassesTheReferenceCompilerAsEs300AndAsCore330) {
    ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
        << "glslangValidator is missing (Debian's glslang-tools; tools/setup/install-deps.sh installs it)";
    ScratchDir dir;
    std::vector<std::string> files;
    for (ShaderKind kind : ALL_SHADER_KINDS) {
        const std::vector<ShaderVariant> variants = AllShaderVariants(kind);
        EXPECT_FALSE(variants.empty());
        for (const ShaderVariant& variant : variants) {
            for (bool vertex : {true, false}) {
                for (bool es : {true, false}) {
                    const std::string text = ShaderText(kind, variant, vertex, es);
                    const std::string name = "kind" + std::to_string(static_cast<int>(kind)) + "-variant" +
                                             std::to_string(variant.Key()) + (es ? "-es" : "-core") +
                                             (vertex ? ".vert" : ".frag");
                    files.push_back(dir.Write(name, text).string());
                    if (es) {
                        EXPECT_EQ(text.rfind("#version 300 es\n", 0), 0u) << name;
                    }
                }
            }
        }
    }
    const Checked result = Validate(files);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace wob::test
