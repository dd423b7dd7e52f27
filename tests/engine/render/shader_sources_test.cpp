#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../storage/ScratchDir.h"
#include "engine/backend/sdl/GlShaders.h"

namespace wob::test {
namespace {

struct Checked {
    int exitCode;
    std::string output;
};

Checked Validate(const std::string& file) {
    Checked out{-1, ""};
    FILE* pipe = popen(("glslangValidator '" + file + "' 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe)) out.output += chunk.data();
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Khronos' reference compiler reads the shaders as a phone's driver would (GLSL ES 3.00) and as a
// desktop's (GLSL 3.30), with no GPU of this machine's in between, so what one vendor lets
// through cannot hide a fault.
TEST(ShaderSources, EveryStagePassesTheReferenceCompilerAsEs300AndAsCore330) {
    ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
        << "glslangValidator is missing (Debian's glslang-tools; tools/setup/install-deps.sh installs it)";
    ScratchDir dir;
    for (ShaderKind kind : ALL_SHADER_KINDS) {
        for (bool vertex : {true, false}) {
            for (bool es : {true, false}) {
                const std::string text = ShaderText(kind, vertex, es);
                const std::string name = "kind" + std::to_string(static_cast<int>(kind)) + (es ? "-es" : "-core") +
                                         (vertex ? ".vert" : ".frag");
                const Checked result = Validate(dir.Write(name, text).string());
                EXPECT_EQ(result.exitCode, 0) << name << ":\n" << result.output << "\n" << text;
                if (es) {
                    EXPECT_EQ(text.rfind("#version 300 es\n", 0), 0u) << name;
                }
            }
        }
    }
}

}  // namespace
}  // namespace wob::test
