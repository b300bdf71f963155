import VexloDezedozUI

// The BodyM text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.BodyM
}
