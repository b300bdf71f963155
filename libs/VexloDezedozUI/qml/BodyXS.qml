import VexloDezedozUI

// The BodyXS text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.BodyXS
}
