import VexloDezedozUI

// The HeadingM text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.HeadingM
}
