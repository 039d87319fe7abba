#pragma once
// Names by which the runner finds the parts of a map and a gate group.
struct ResourceDefine {
    static constexpr const char* MAP_ROADS = "Roads";
    static constexpr const char* MAP_ROAD_PREFIX = "Road_";
    static constexpr const char* MAP_END_ROAD = "EndRoad";
    static constexpr const char* MAP_END_ROAD_SPRINT = "EndRoad_Sprint";
    static constexpr const char* MAP_DOOR_PREFIX = "NODoor";
    static constexpr const char* MAP_HPCUBE_PREFIX = "HpCube_";
    static constexpr const char* MAP_WALL_PREFIX = "Wall_";
    static constexpr const char* MAP_ORIGIN_ROAD_NAME = "Road00_0";
    static constexpr const char* MAP_ORIGIN_ROAD_CUBE_NAME = "Road00_Cube";
    static constexpr const char* LEFT_DOOR_NAME = "DoorL";
    static constexpr const char* RIGHT_DOOR_NAME = "DoorR";
    static constexpr const char* MID_DOOR_NAME = "DoorM";
    // The name of a world-space probe that shows a sprint segment's box number.
    static constexpr const char* END_ROAD_MSG_PROBE = "UIProbe";
};

// Tags the runner's triggers and floor checks read.
struct RunnerTags {
    static constexpr const char* PLAYER_CUBE = "PlayerCube";
    static constexpr const char* CUBE_WALL = "CubeWall";
    static constexpr const char* CUBE_HP = "CubeHp";
    static constexpr const char* DOOR = "Door";
    static constexpr const char* WATER = "Water";
    static constexpr const char* MAGMA = "Magma";
};

// The physics layer that rays ignore.
constexpr int kIgnoreRaycastLayer = 2;
