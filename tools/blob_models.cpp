// Writes the blob's skin models ("Skins/<name>" templates) from the figure the game builds in
// code, so the figure's proportions live in one place. Usage: blob_models [content-dir]
// (default: ./content). Meshes, materials and outlines are left out: each jelly part makes its
// own from its shape and the skin's colour when it wakes.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "blob/body/BlobFigure.h"
#include "blob/body/JellyPart.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace {

void DropMadeInCode(nlohmann::json& object) {
    auto& components = object["components"];
    bool jelly = false;
    for (const auto& c : components)
        if (c.value("type", "") == "JellyPart") jelly = true;
    if (jelly) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : components) {
            const std::string type = c.value("type", "");
            if (type != "MeshFilter" && type != "MeshRenderer") kept.push_back(c);
        }
        components = kept;
    }
    if (auto it = object.find("children"); it != object.end()) {
        // A piece's outline shell is made by the piece itself when it is dressed.
        if (jelly) {
            nlohmann::json kept = nlohmann::json::array();
            for (auto& child : *it)
                if (child.value("name", "") != wob::JellyPart::OUTLINE_NAME) kept.push_back(child);
            *it = kept;
        }
        if (it->empty()) {
            object.erase(it);
            return;
        }
        for (auto& child : *it) DropMadeInCode(child);
    }
}

// Single-precision values read back as long doubles; four decimals are what the figure means.
void RoundNumbers(nlohmann::json& j) {
    if (j.is_number_float()) {
        j = std::round(j.get<double>() * 1e4) / 1e4;
    } else if (j.is_structured()) {
        for (auto& child : j) RoundNumbers(child);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path content = argc > 1 ? argv[1] : "content";
    const std::filesystem::path dir = content / "Skins";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "blob_models: cannot make " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    wob::Log::SetQuiet(true);
    wob::Engine engine;
    engine.CreateScene("Tool");
    for (const wob::SkinLook& look : wob::BlobFigure::Skins()) {
        wob::GameObject* model = wob::BlobFigure::Build(look);
        nlohmann::json tree = wob::ObjectTree::Write(*model);
        DropMadeInCode(tree);
        RoundNumbers(tree);
        const auto file = dir / (look.name + ".json");
        std::ofstream out(file);
        out << tree.dump(1) << "\n";
        if (!out) {
            std::cerr << "blob_models: cannot write " << file << "\n";
            return 1;
        }
        std::cout << "wrote " << file.string() << "\n";
    }
    return 0;
}
