import VexloDezedozUI

// The HeadingXS text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.HeadingXS
}
