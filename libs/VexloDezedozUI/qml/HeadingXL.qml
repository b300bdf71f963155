import VexloDezedozUI

// The HeadingXL text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.HeadingXL
}
