import QtQuick
import VexloDezedozUI

GalleryPage {
    title: "Selection controls"

    Section {
        title: "Filter chips"
        ButtonFilters { title: "Beginner"; isSelected: true }
        ButtonFilters { title: "Intermediate"; isSelected: false }
        ButtonFilters { title: "Carousel"; isSelected: false; isCarrousel: true }
        ButtonFilters { title: "Carousel selected"; isSelected: true; isCarrousel: true }
    }

    Section {
        title: "Check boxes and circle selectors"
        CheckBox { selected: true; color: Theme.white }
        CheckBox { selected: false; color: Theme.white }
        CheckBox { selected: true; color: Theme.primaryVexlo; size: 12 }
        CircleSelector { selected: true }
        CircleSelector { selected: false }
    }

    Section {
        title: "List selection"
        ListSelectionView { width: 400; options: ["Female", "Male", "Other"]; selected: 1 }
    }

    Section {
        title: "Integer value picker (40...240 offers 240)"
        PickerDataSelector { min: 40; max: 240; value: 185; unitSymbol: "PPM"; colorText: Theme.secondaryVexlo }
        PickerDataSelector { min: 40; max: 1000; value: 250; unitSymbol: "W"; colorText: Theme.secondaryVexlo }
    }
}
