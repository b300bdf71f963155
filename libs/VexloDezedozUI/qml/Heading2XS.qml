import VexloDezedozUI

// The Heading2XS text style: a key's translation (`key`) or a verbatim `text`.
VexloText {
    textStyle: Fonts.Heading2XS
}
