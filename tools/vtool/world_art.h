// The world's pictures drawn by vtool: what a portrait is drawn from, and the sheet of portraits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::vtool {

struct PortraitSubject {
    int id = 0;
    std::string keyGbk;    // the portrait key
    std::string nameUtf8;  // for the few men whose looks everybody knows, and the sheet
    int attack = 0, defence = 0, brains = 0;
    int ageAtDrawing = 40;
    char role = 'W';  // W warrior, S adviser, R ruler
};

// A 128 x 128 portrait, 5-5-5 pixels, top row first; the same subject gives the same pixels.
bool DrawPortraitPixels(const PortraitSubject& subject, std::vector<uint16_t>* pixels);

// A PNG sheet of count portraits (spread over the list) with their names drawn in the MIXCC font.
bool WritePortraitSheet(const std::vector<PortraitSubject>& subjects,
                        const std::vector<uint8_t>& font, int count, const std::string& path,
                        std::string* error);

}  // namespace velmora::vtool
