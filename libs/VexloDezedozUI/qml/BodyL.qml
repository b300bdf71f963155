import VexloDezedozUI

// The BodyL text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.BodyL
}
