/*
 * Maps TeX glyph names to characters through one constant table kept in the byte order of its
 * names. characterOf binary-searches that table, so its results depend on the order that isSorted
 * checks; an entry added out of place can make later names unfindable. Nothing here changes after
 * static initialisation: both functions only read the table.
 */
#include "XPDFTeXGlyphNames.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// One table entry: a name compared with strcmp, and the character returned for it.
struct NamedCharacter {
    const char* name;
    // Unicode is the core's character type from CharTypes.h.
    Unicode character;
};

// Orders entries by strcmp, which compares bytes, so capitals sort before lower-case letters:
// "Yen" precedes "angbracketleft", which is why the table opens with its capitalised names.
bool nameBefore(const NamedCharacter& a, const NamedCharacter& b) { return std::strcmp(a.name, b.name) < 0; }

// TeX's own names and the characters its fonts draw under them, by the
// names' bytes. The values follow TeX's glyph list, with three changes: the
// big circle ("circlecopyrt") is the large circle, not the combining one,
// which would land on the letter before it; "epsilon1" is the plain
// epsilon, as Computer Modern draws a lunate one under it and other maths
// fonts (MathDesign's) an open one; and the names the list leaves out of
// the AMS fonts' negated and short relations take their relation's
// character. Glyphs that only make a symbol together with a neighbour (the
// negation slash, the vector arrow over a letter) are not here: they read
// as no character of their own.
const NamedCharacter kCharacters[] = {
    {"Finv", 0x2132}, {"Gmir", 0x2141}, {"Ifractur", 0x2111}, {"Omegainv", 0x2127}, {"Rfractur", 0x211C},
    {"Yen", 0x00A5}, {"angbracketleft", 0x27E8}, {"angbracketright", 0x27E9}, {"anticlockwise", 0x27F2},
    {"approxorequal", 0x224A}, {"archleftdown", 0x21B6}, {"archrightdown", 0x21B7}, {"arrowbothv", 0x2195},
    {"arrowdblbothv", 0x21D5}, {"arrowleftbothalf", 0x21BD}, {"arrowlefttophalf", 0x21BC},
    {"arrownortheast", 0x2197}, {"arrownorthwest", 0x2196}, {"arrowparrleftright", 0x21C6},
    {"arrowparrrightleft", 0x21C4}, {"arrowrightbothalf", 0x21C1}, {"arrowrighttophalf", 0x21C0},
    {"arrowsoutheast", 0x2198}, {"arrowsouthwest", 0x2199}, {"arrowtailleft", 0x21A2},
    {"arrowtailright", 0x21A3}, {"arrowtripleleft", 0x21DA}, {"arrowtripleright", 0x21DB}, {"bardbl", 0x2225},
    {"barshort", 0x2223}, {"beth", 0x2136}, {"between", 0x226C}, {"ceilingleft", 0x2308},
    {"ceilingright", 0x2309}, {"check", 0x2713}, {"circleR", 0x00AE}, {"circleS", 0x24C8},
    {"circleasterisk", 0x229B}, {"circlecopyrt", 0x25EF}, {"circledivide", 0x2298}, {"circledot", 0x2299},
    {"circleequal", 0x229C}, {"circleminus", 0x2296}, {"circlering", 0x229A}, {"clockwise", 0x27F3},
    {"complement", 0x2201}, {"coproduct", 0x2A3F}, {"curlyleft", 0x21AB}, {"curlyright", 0x21AC},
    {"daleth", 0x2138}, {"dblarrowdwn", 0x21CA}, {"dblarrowheadleft", 0x219E}, {"dblarrowheadright", 0x21A0},
    {"dblarrowup", 0x21C8}, {"defines", 0x225C}, {"diamondmath", 0x22C4}, {"diamondsolid", 0x2666},
    {"difference", 0x224F}, {"dividemultiply", 0x22C7}, {"dotplus", 0x2214}, {"downfall", 0x22CE},
    {"downslope", 0x29F9}, {"epsilon1", 0x03B5}, {"epsiloninv", 0x03F6}, {"equaldotleftright", 0x2252},
    {"equaldotrightleft", 0x2253}, {"equalorfollows", 0x22DF}, {"equalorgreater", 0x2A96},
    {"equalorless", 0x2A95}, {"equalorprecedes", 0x22DE}, {"equalorsimilar", 0x2242}, {"equalsdots", 0x2251},
    {"equivasymptotic", 0x224D}, {"flat", 0x266D}, {"floorleft", 0x230A}, {"floorright", 0x230B},
    {"follownotdbleqv", 0x2ABA}, {"follownotslnteql", 0x2AB6}, {"followornoteqvlnt", 0x22E9},
    {"follows", 0x227B}, {"followsequal", 0x2AB0}, {"followsorcurly", 0x227D}, {"followsorequal", 0x227F},
    {"forces", 0x22A9}, {"forcesbar", 0x22AA}, {"fork", 0x22D4}, {"frown", 0x2322},
    {"geomequivalent", 0x224E}, {"greaterdbleqlless", 0x2A8C}, {"greaterdblequal", 0x2267},
    {"greaterdot", 0x22D7}, {"greaterlessequal", 0x22DB}, {"greatermuch", 0x226B},
    {"greaternotdblequal", 0x2A8A}, {"greaternotequal", 0x2A88}, {"greaterorapproxeql", 0x2A86},
    {"greaterornotdbleql", 0x2269}, {"greaterornotequal", 0x2269}, {"greaterornotsimilar", 0x22E7},
    {"greaterorsimilar", 0x2273}, {"harpoondownleft", 0x21C3}, {"harpoondownright", 0x21C2},
    {"harpoonleftright", 0x21CC}, {"harpoonrightleft", 0x21CB}, {"harpoonupleft", 0x21BF},
    {"harpoonupright", 0x21BE}, {"integerdivide", 0x2216}, {"intercal", 0x22BA}, {"intersectiondbl", 0x22D2},
    {"intersectionsq", 0x2293}, {"latticetop", 0x22A4}, {"lessdbleqlgreater", 0x2A8B},
    {"lessdblequal", 0x2266}, {"lessdot", 0x22D6}, {"lessequalgreater", 0x22DA}, {"lessmuch", 0x226A},
    {"lessnotdblequal", 0x2A89}, {"lessnotequal", 0x2A87}, {"lessorapproxeql", 0x2A85},
    {"lessornotdbleql", 0x2268}, {"lessornotequal", 0x2268}, {"lessornotsimilar", 0x22E6},
    {"lessorsimilar", 0x2272}, {"lscript", 0x2113}, {"maltesecross", 0x2720}, {"measuredangle", 0x2221},
    {"multicloseleft", 0x22C9}, {"multicloseright", 0x22CA}, {"multimap", 0x22B8}, {"multiopenleft", 0x22CB},
    {"multiopenright", 0x22CC}, {"nand", 0x22BC}, {"natural", 0x266E}, {"notapproxequal", 0x2247},
    {"notarrowboth", 0x21AE}, {"notarrowleft", 0x219A}, {"notarrowright", 0x219B}, {"notbar", 0x2224},
    {"notdblarrowboth", 0x21CE}, {"notdblarrowleft", 0x21CD}, {"notdblarrowright", 0x21CF},
    {"notexistential", 0x2204}, {"notfollows", 0x2281}, {"notforces", 0x22AE}, {"notforcesextra", 0x22AF},
    {"notgreaterequal", 0x2271}, {"notlessequal", 0x2270}, {"notsatisfies", 0x22AD}, {"notshortbar", 0x2224},
    {"notshortparallel", 0x2226}, {"notsimilar", 0x2241}, {"notsubseteql", 0x2288},
    {"notsubsetoreql", 0x228A}, {"notsuperseteql", 0x2289}, {"notsupersetoreql", 0x228B},
    {"nottriangeqlleft", 0x22EC}, {"nottriangeqlright", 0x22ED}, {"nottriangleleft", 0x22EA},
    {"nottriangleright", 0x22EB}, {"notturnstile", 0x22AC}, {"orunderscore", 0x22BB}, {"owner", 0x220B},
    {"parallelshort", 0x2225}, {"perpcorrespond", 0x2A5E}, {"phi1", 0x03D5}, {"pi1", 0x03D6},
    {"planckover2pi", 0x210F}, {"planckover2pi1", 0x210F}, {"precedenotdbleqv", 0x2AB9},
    {"precedenotslnteql", 0x2AB5}, {"precedeornoteqvlnt", 0x22E8}, {"precedesequal", 0x2AAF},
    {"precedesorcurly", 0x227C}, {"precedesorequal", 0x227E}, {"prime", 0x2032}, {"primereverse", 0x2035},
    {"revasymptequal", 0x22CD}, {"revsimilar", 0x223D}, {"rho1", 0x03F1}, {"rightanglene", 0x231D},
    {"rightanglenw", 0x231C}, {"rightanglese", 0x231F}, {"rightanglesw", 0x231E}, {"ringinequal", 0x2256},
    {"satisfies", 0x22A8}, {"sharp", 0x266F}, {"shiftleft", 0x21B0}, {"shiftright", 0x21B1},
    {"sigma1", 0x03C2}, {"similarequal", 0x2243}, {"slurabove", 0x2322}, {"slurbelow", 0x2323},
    {"smile", 0x2323}, {"sphericalangle", 0x2222}, {"square", 0x25A1}, {"squaredot", 0x22A1},
    {"squareimage", 0x228F}, {"squareminus", 0x229F}, {"squaremultiply", 0x22A0}, {"squareoriginal", 0x2290},
    {"squareplus", 0x229E}, {"squaresmallsolid", 0x25AA}, {"squaresolid", 0x25A0},
    {"squiggleleftright", 0x21AD}, {"squiggleright", 0x21DD}, {"star", 0x22C6}, {"subsetdbl", 0x22D0},
    {"subsetdblequal", 0x2AC5}, {"subsetnoteql", 0x228A}, {"subsetornotdbleql", 0x2ACB},
    {"subsetornoteql", 0x228A}, {"subsetsqequal", 0x2291}, {"supersetdbl", 0x22D1},
    {"supersetdblequal", 0x2AC6}, {"supersetnoteql", 0x228B}, {"supersetornotdbleql", 0x2ACC},
    {"supersetornoteql", 0x228B}, {"supersetsqequal", 0x2292}, {"theta1", 0x03D1}, {"tie", 0x2040},
    {"triangle", 0x25B3}, {"triangledownsld", 0x25BC}, {"triangleinv", 0x25BD}, {"triangleleft", 0x25C1},
    {"triangleleftequal", 0x22B4}, {"triangleleftsld", 0x25C0}, {"triangleright", 0x25B7},
    {"trianglerightequal", 0x22B5}, {"trianglerightsld", 0x25B6}, {"trianglesolid", 0x25B2},
    {"turnstileleft", 0x22A2}, {"turnstileright", 0x22A3}, {"uniondbl", 0x22D3}, {"unionmulti", 0x228E},
    {"unionsq", 0x2294}, {"uprise", 0x22CF}, {"upslope", 0x29F8}, {"wreathproduct", 0x2240},
};

}  // namespace

// Finds the first entry whose name is not before name, then accepts it only on an exact match.
// Example: "bardbl" lands on its own entry and returns its character. "bar" lands on "bardbl" too,
// since a prefix sorts first, but strcmp differs and 0 comes back. A name after the last entry,
// such as "zzz", gets the end iterator and 0.
Unicode XPDFTeXGlyphNames::characterOf(const char* name)
{
    if (!name) return 0;
    // Only the name takes part in the comparison; the key's character is never read.
    const NamedCharacter key = {name, 0};
    const NamedCharacter* found = std::lower_bound(std::begin(kCharacters), std::end(kCharacters), key, nameBefore);
    // 0 doubles as "not found", so a caller cannot tell an unknown name from one mapped to 0.
    if (found == std::end(kCharacters) || std::strcmp(found->name, name) != 0) return 0;
    return found->character;
}

// True only when names strictly increase. is_sorted alone would allow two equal names, and
// lower_bound would then always return the first, leaving the second unreachable; adjacent_find
// rules such pairs out.
bool XPDFTeXGlyphNames::isSorted()
{
    return std::is_sorted(std::begin(kCharacters), std::end(kCharacters), nameBefore) &&
           std::adjacent_find(std::begin(kCharacters), std::end(kCharacters),
                              [](const NamedCharacter& a, const NamedCharacter& b) {
                                  // In sorted order, equal names sit next to each other, so
                                  // comparing neighbours finds every duplicate.
                                  return std::strcmp(a.name, b.name) == 0;
                              }) == std::end(kCharacters);
}
