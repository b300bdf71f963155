import QtQuick
import VexloCatalogue
import VexloConnections
import VexloDashboard
import VexloHistory

// The dashboard as the main bar shows it: the shell, above the features, hands it the sections
// the catalogue, the history and the connections draw, each bound to the dashboard's model.
Dashboard {
    id: page

    weekMinutes: Component {
        WeekMinutes {
            objectName: "dashboardWeekMinutes"
            minutesText: page.model.weekMinutesText
            goalText: page.model.weekGoalText
            progress: page.model.weekProgress
        }
    }
    connectBanner: Component {
        ConnectSection { model: page.model.connectSection }
    }
    featuredClass: Component {
        FeaturedClass {
            objectName: "featuredClass"
            uuid: page.model.featuredUuid
            title: page.model.featuredTitle
            pictures: page.model.pictures
            header: page.model.featuredHeader
            onClicked: page.model.playFeaturedClass()
        }
    }
    suggestionsCarousel: Component {
        ClassCarousel {
            objectName: "suggestionsCarousel"
            leftMargin: 16
            rightMargin: 16
            spacing: 16
            cardWidth: page.cardWidth
            model: page.suggestionsReached ? page.model.suggestions : null
            pictures: page.model.pictures
            onPicked: (row) => page.model.pickSuggestion(row)
        }
    }
    lastActivities: Component {
        LastActivities { model: page.model.lastActivitiesSection }
    }
}
