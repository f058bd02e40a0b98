/*
 * Defines the shared lookup tables, one pair table per alphabet; constinit guarantees they are
 * ready before any dynamic initializer runs.
 */
#include "platform/foundation/Base64Short.h"

namespace gw {

constinit const Base64Short::PairTable Base64Short::standardPairs(kStandardAlphabet);
constinit const Base64Short::PairTable Base64Short::urlSafePairs(kUrlSafeAlphabet);
constinit const Base64Short::ShortTables Base64Short::tables;

}  // namespace gw
