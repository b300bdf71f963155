import VexloDezedozUI

// The HeadingXXL text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.HeadingXXL
}
