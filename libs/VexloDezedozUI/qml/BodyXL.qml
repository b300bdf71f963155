import VexloDezedozUI

// The BodyXL text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.BodyXL
}
