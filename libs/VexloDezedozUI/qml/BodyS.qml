import VexloDezedozUI

// The BodyS text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.BodyS
}
